// The simulator's own formats: item notation, key file names, rules, scripts, flood output.
#include "CaseRules.h"
#include "MultiValue.h"
#include "Script.h"
#include "ScreenFlood.h"
#include "Tokens.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace hostsim;

namespace {

TEST(ItemNotation, ReadsHandWrittenFiles)
{
    // Each file line becomes one piece joined by mv::AM, and ']' and '\' in a line stand for
    // mv::VM and mv::SVM. A brace pair around a decimal code gives that character, so {93} yields
    // a literal ']' that is not read as a mark. A final line end adds no piece, but an empty line
    // before it adds an empty one.
    const struct {
        const char *file;
        QString record;
    } rows[] = {
        {"", ""},
        {"A\n", "A"},
        {"A\nB]C\\D\n", QStringLiteral("A") + mv::AM + "B" + mv::VM + "C" + mv::SVM + "D"},
        {"A\n\n", QStringLiteral("A") + mv::AM},
        {"A\r\nB\r\n", QStringLiteral("A") + mv::AM + "B"},     // CRLF files read the same
        {"x{93}y{92}{123}{13}{10}\n", "x]y\\{\r\n"},
        {"{AM} {x} {999} {12\n", "{AM} {x} {999} {12"},      // braces that are no code stay
        {"no final line end", "no final line end"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(mv::decodeItem(QByteArray(r.file)), r.record) << r.file;
}

TEST(ItemNotation, EveryRecordRoundTrips)
{
    // All codes from 0 to 255 go into one record, so every character that decodeItem treats
    // specially must survive encodeItem.
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(c);
    const QString records[] = {QString(), all, QString(mv::AM), QString(3, mv::AM) + "x",
                               QStringLiteral("]\\{}") + mv::VM, QStringLiteral("\r\n\r")};
    for (const QString &r : records)
        EXPECT_EQ(mv::decodeItem(mv::encodeItem(r)), r) << qPrintable(printable(r));
}

TEST(ItemNotation, KeysBecomeFileNamesAndBack)
{
    // The keys hold a '/', a leading '.', a tab and 8-bit codes. Because "50%" must also come back
    // unchanged, the encoding has to escape '%' itself as well as '/'.
    const QString keys[] = {QStringLiteral("AR*CUST"), QStringLiteral("AR!CUST"), QStringLiteral("a/b"),
                            QStringLiteral("50%"), QStringLiteral(".hidden"), QStringLiteral("x.y"),
                            QStringLiteral("tab\there"), QString(QChar(233)) + "t" + QChar(127)};
    for (const QString &k : keys) {
        const QString name = mv::keyToFileName(k);
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_FALSE(name.startsWith(QLatin1Char('.')));
        EXPECT_EQ(mv::fileNameToKey(name), k);
    }
    EXPECT_EQ(mv::keyToFileName(QStringLiteral("a/b")), QStringLiteral("a%2Fb"));
}

TEST(ItemNotation, FieldCountsFromOneAndReadsAbsentPiecesEmpty)
{
    // r ends in a mark, so piece 3 is the empty text after it. Piece 9 does not exist and index 0
    // is below the first, and all three read as empty.
    const QString r = QStringLiteral("a") + mv::AM + "b" + mv::AM;
    EXPECT_EQ(mv::field(r, mv::AM, 1), QStringLiteral("a"));
    EXPECT_EQ(mv::field(r, mv::AM, 2), QStringLiteral("b"));
    EXPECT_EQ(mv::field(r, mv::AM, 3), QString());
    EXPECT_EQ(mv::field(r, mv::AM, 9), QString());
    EXPECT_EQ(mv::field(r, mv::AM, 0), QString());
}

TEST(Tokens, QuotesEscapesMarksAndComments)
{
    QList<Token> t;
    QString error;
    // Inside quotes, \r, \n and \x7F are escapes and {AM} and {FS} become marks. A backslash
    // before a brace keeps it, so {VM} stays literal text. The # comment is dropped, leaving three
    // tokens.
    ASSERT_TRUE(tokenize(QStringLiteral("send \"a\\r\\n\\x7F{AM}{FS}\\{VM}\" word # comment"), &t, &error));
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[1].text, QStringLiteral("a\r\n") + QChar(127) + mv::AM + mv::FS + "{VM}");
    EXPECT_TRUE(t[1].quoted);
    EXPECT_EQ(t[2].text, QStringLiteral("word"));
    // An unclosed quote, an unknown escape and a \x with a single hex digit each make tokenize
    // fail.
    EXPECT_FALSE(tokenize(QStringLiteral("send \"open"), &t, &error));
    EXPECT_FALSE(tokenize(QStringLiteral("send \"\\q\""), &t, &error));
    EXPECT_FALSE(tokenize(QStringLiteral("send \"\\x4\""), &t, &error));
    // 1.5s is read as 1500 milliseconds; text with no known unit gives -1.
    EXPECT_EQ(parseDuration(QStringLiteral("250ms")), 250);
    EXPECT_EQ(parseDuration(QStringLiteral("1.5s")), 1500);
    EXPECT_EQ(parseDuration(QStringLiteral("soon")), -1);
}

TEST(CaseRules, FirstMatchingRuleAnswersElseTheRequestIsEchoed)
{
    CaseRules rules;
    QString error;
    // Rules are tried in the order added and the first match answers. For ai_CODE with "12" the
    // numeric rule matches before the "is X" rule, and {value}0 gives "120". "X" is not numeric
    // and reaches the "is" rule.
    for (const char *line : {"P ai_* empty \"\" Error", "P ai_CODE numeric CHGKEY \"{value}0\"",
                             "P ai_CODE is X RETURN \"\"", "* AfterRead any \"\" \"\" set 2 \"f{field}\""})
        ASSERT_TRUE(rules.addRule(QString::fromLatin1(line), &error)) << line << error.toStdString();
    // The seven request fields: {field} in a rule expands to the second, "5", and s1 and o come
    // back as the screen and original records.
    auto ask = [&](const char *program, const char *label, const char *value) {
        return rules.answer({QStringLiteral("S"), QStringLiteral("5"), QString::fromLatin1(program),
                             QString::fromLatin1(label), QStringLiteral("s1"), QStringLiteral("o"),
                             QString::fromLatin1(value)});
    };
    EXPECT_EQ(ask("P", "ai_NAME", "").value, QStringLiteral("Error"));
    EXPECT_EQ(ask("P", "ai_CODE", "12").label, QStringLiteral("CHGKEY"));
    EXPECT_EQ(ask("P", "ai_CODE", "12").value, QStringLiteral("120"));
    EXPECT_EQ(ask("P", "ai_CODE", "X").label, QStringLiteral("RETURN"));
    // The * rule matches any program; set 2 makes "f5" piece 2 of the screen record s1, so a mark
    // joins them.
    EXPECT_EQ(ask("Q", "AfterRead", "").screenRecord, QStringLiteral("s1") + mv::AM + "f5");
    // No rule matches as_CODE, so the request comes back unchanged: its label, value and original
    // record.
    const CaseAnswer none = ask("P", "as_CODE", "v");
    EXPECT_EQ(none.label, QStringLiteral("as_CODE"));
    EXPECT_EQ(none.value, QStringLiteral("v"));
    EXPECT_EQ(none.originalRecord, QStringLiteral("o"));
}

TEST(CaseRules, MalformedRulesAreRefusedWithAReason)
{
    // Each reason must appear in the refusal text. Attribute number 0 is refused, as pieces count
    // from 1.
    const struct {
        const char *line;
        const char *why;
    } rows[] = {
        {"P", "missing label"},
        {"P L sometimes A R", "unknown condition sometimes"},
        {"P L is", "missing text after is/not"},
        {"P L any A", "missing result"},
        {"P L any A R put 1 x", "expected set"},
        {"P L any A R set 0 x", "attribute number 0"},
    };
    for (const auto &r : rows) {
        CaseRules rules;
        QString error;
        EXPECT_FALSE(rules.addRule(QString::fromLatin1(r.line), &error)) << r.line;
        EXPECT_TRUE(error.contains(QLatin1String(r.why))) << error.toStdString();
    }
}

TEST(Script, ParsesEveryStep)
{
    QString error;
    // The text has twelve lines. The start line and the comment make no step, leaving ten, and
    // send joins its two texts into one.
    const auto s = parseScript(QStringLiteral("t"),
                               QStringLiteral("start connect\n# comment\n"
                                              "send \"a\" \"b\"\nmessage ~MSGBOX~ T \"x y\"\n"
                                              "expect line \"\" within 2s\nexpect request READ * \"*\" within 100ms\n"
                                              "hold requests\nanswer\nanswer requests\nflood 10\npause 5ms\nclose\n"),
                               true, &error);
    ASSERT_TRUE(s) << error.toStdString();
    EXPECT_EQ(s->start, Script::Start::Connect);
    ASSERT_EQ(s->steps.size(), 10);
    EXPECT_EQ(s->steps[0].text, QStringLiteral("ab"));
    EXPECT_EQ(s->steps[1].fields, QStringList({"~MSGBOX~", "T", "x y"}));
    EXPECT_EQ(s->steps[2].timeoutMs, 2000);
    // Only a bare * is a wildcard; the quoted "*" must match a literal asterisk.
    EXPECT_EQ(s->steps[3].wildcard, QList<bool>({false, true, false}));
    EXPECT_EQ(s->steps[3].line, 6);

    QString why;
    // The request must have as many fields as the pattern. ANY meets the wildcard, X fails the
    // literal "*", and one field more or fewer fails.
    EXPECT_TRUE(requestMatches(s->steps[3], {"READ", "ANY", "*"}, &why));
    EXPECT_FALSE(requestMatches(s->steps[3], {"READ", "ANY", "X"}, &why));
    EXPECT_FALSE(requestMatches(s->steps[3], {"READ", "ANY", "*", "extra"}, &why));
    EXPECT_FALSE(requestMatches(s->steps[3], {"READ"}, &why));
}

TEST(Script, RefusesMalformedLinesNamingTheLine)
{
    const struct {
        const char *text;
        bool allowStart;
        const char *error;
    } rows[] = {
        {"pause\n", true, "t line 1: pause needs a time"},
        {"send \"x\"\nstart login\n", true, "t line 2: start may only open a scenario"},
        {"start connect\n", false, "start may only open a scenario"},
        {"start later\n", true, "start takes connect or login"},
        {"expect line a b\n", true, "expect line needs one text"},
        {"expect line a within soon\n", true, "bad time limit soon"},
        {"flood many\n", true, "flood needs a number of bytes"},
        {"close now\n", true, "close takes no arguments"},
        {"dance\n", true, "unknown step dance"},
    };
    for (const auto &r : rows) {
        QString error;
        EXPECT_FALSE(parseScript(QStringLiteral("t"), QString::fromLatin1(r.text), r.allowStart, &error)) << r.text;
        EXPECT_TRUE(error.contains(QLatin1String(r.error))) << error.toStdString();
    }
}

TEST(ScreenFlood, WritesExactlyTheTotalInAnyPieceSize)
{
    for (const qint64 total : {0, 1, 79, 5000, 123457}) {
        for (const qint64 piece : {1, 7, 4096}) {
            ScreenFlood flood(total);
            QByteArray all;
            // Pieces are taken until done(), each non-empty and no longer than asked, so a total
            // of 0 yields no piece at all.
            while (!flood.done()) {
                const QByteArray p = flood.next(piece);
                ASSERT_LE(p.size(), piece);
                ASSERT_FALSE(p.isEmpty());
                all += p;
            }
            ASSERT_EQ(all.size(), total) << total << " in pieces of " << piece;
            EXPECT_FALSE(all.contains(char(127)));
            EXPECT_FALSE(all.contains(char(255)));
            // It never ends inside an escape sequence.
            const qsizetype esc = all.lastIndexOf('\x1b');
            if (esc >= 0) {
                // Anchored at the last ESC, the match needs '[', digits or ';', and a final
                // letter, so output cut inside a sequence fails.
                const QRegularExpression whole(QStringLiteral("^\\x1b\\[[0-9;]*[A-Za-z]"));
                EXPECT_TRUE(whole.match(QString::fromLatin1(all.mid(esc))).hasMatch());
            }
        }
    }
}

} // namespace
