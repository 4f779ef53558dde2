/*
 * Turns scenario and host program text into Script values line by line: tokenize splits each line,
 * a leading start line sets where a scenario begins, and parseStep turns every other non-empty
 * line into a Step that records its line number and source for later messages. The first failing
 * line stops parsing, and the error gives the script name and line number. requestMatches then
 * compares a received request with an ExpectRequest step field by field, using the wildcard flags
 * that the parser set.
 */
#include "Script.h"

#include "Tokens.h"

#include <QFile>
#include <QFileInfo>

namespace hostsim {

namespace {

// Takes a trailing "within T" off the tokens.
bool takeTimeout(QList<Token> &t, int *timeoutMs, QString *error)
{
    // Only the last two tokens are looked at, and within must be unquoted, so a quoted "within"
    // stays part of the text; a negative result from parseDuration counts as a bad limit.
    if (t.size() >= 2 && !t[t.size() - 2].quoted && t[t.size() - 2].text == QLatin1String("within")) {
        const int ms = parseDuration(t.last().text);
        if (ms < 0) {
            *error = QStringLiteral("bad time limit %1").arg(t.last().text);
            return false;
        }
        *timeoutMs = ms;
        t.removeLast();
        t.removeLast();
    }
    return true;
}

bool parseStep(QList<Token> t, Step &s, QString *error)
{
    // parseScript only calls this with at least one token, so there is a verb to take; verbs are
    // compared exactly, so only the lower-case step words are recognised.
    const QString verb = t.takeFirst().text;
    // noArgs sets the kind only when nothing is left after the verb (and after "requests" for
    // answer requests).
    auto noArgs = [&](Step::Kind k) {
        if (!t.isEmpty()) {
            *error = QStringLiteral("%1 takes no arguments").arg(verb);
            return false;
        }
        s.kind = k;
        return true;
    };
    if (verb == QLatin1String("send")) {
        if (t.isEmpty()) {
            *error = QStringLiteral("send needs a text");
            return false;
        }
        s.kind = Step::Kind::Send;
        // Tokens are joined with no separator between them, so the output is exactly the
        // concatenated token texts.
        for (const Token &tok : t)
            s.text += tok.text;
        return true;
    }
    if (verb == QLatin1String("message")) {
        if (t.isEmpty()) {
            *error = QStringLiteral("message needs a command word");
            return false;
        }
        s.kind = Step::Kind::Message;
        for (const Token &tok : t)
            s.fields << tok.text;
        return true;
    }
    if (verb == QLatin1String("expect")) {
        if (t.isEmpty()) {
            *error = QStringLiteral("expect needs line or request");
            return false;
        }
        // The time limit is taken off before the kind is checked, so it serves both line and
        // request and is never read as a text or a pattern.
        const QString what = t.takeFirst().text;
        if (!takeTimeout(t, &s.timeoutMs, error))
            return false;
        if (what == QLatin1String("line")) {
            if (t.size() != 1) {
                *error = QStringLiteral("expect line needs one text (\"\" for a bare carriage return)");
                return false;
            }
            s.kind = Step::Kind::ExpectLine;
            s.text = t[0].text;
            // Only the first wildcard flag is used for a line: an unquoted * accepts any line,
            // while a quoted "*" must arrive literally.
            s.wildcard << (!t[0].quoted && t[0].text == QLatin1String("*"));
            return true;
        }
        if (what == QLatin1String("request")) {
            if (t.isEmpty()) {
                *error = QStringLiteral("expect request needs a request word");
                return false;
            }
            s.kind = Step::Kind::ExpectRequest;
            for (const Token &tok : t) {
                s.fields << tok.text;
                // One flag per pattern, kept in step with fields, so that requestMatches can read
                // flag i for field i.
                s.wildcard << (!tok.quoted && tok.text == QLatin1String("*"));
            }
            return true;
        }
        *error = QStringLiteral("expect %1: expected line or request").arg(what);
        return false;
    }
    if (verb == QLatin1String("answer")) {
        // "answer requests" turns holding off, while a bare "answer" answers the held request;
        // either form rejects any further token.
        if (!t.isEmpty() && t[0].text == QLatin1String("requests")) {
            t.removeFirst();
            return noArgs(Step::Kind::AnswerRequests);
        }
        return noArgs(Step::Kind::Answer);
    }
    if (verb == QLatin1String("hold")) {
        if (t.size() != 1 || t[0].text != QLatin1String("requests")) {
            *error = QStringLiteral("hold takes the word requests");
            return false;
        }
        s.kind = Step::Kind::HoldRequests;
        return true;
    }
    if (verb == QLatin1String("flood")) {
        bool ok = false;
        // With a token count other than one, toLongLong is never called and ok stays false, so a
        // wrong count and a non-number reach the same error; 0 is accepted.
        s.bytes = t.size() == 1 ? t[0].text.toLongLong(&ok) : -1;
        if (!ok || s.bytes < 0) {
            *error = QStringLiteral("flood needs a number of bytes");
            return false;
        }
        s.kind = Step::Kind::Flood;
        return true;
    }
    if (verb == QLatin1String("pause")) {
        // -1 stands in for a wrong token count, so a single check covers it together with a bad
        // duration.
        s.pauseMs = t.size() == 1 ? parseDuration(t[0].text) : -1;
        if (s.pauseMs < 0) {
            *error = QStringLiteral("pause needs a time such as 200ms or 2s");
            return false;
        }
        s.kind = Step::Kind::Pause;
        return true;
    }
    if (verb == QLatin1String("close"))
        return noArgs(Step::Kind::Close);
    *error = QStringLiteral("unknown step %1").arg(verb);
    return false;
}

} // namespace

std::optional<Script> parseScript(const QString &name, const QString &text, bool allowStart,
                                  QString *error)
{
    Script script;
    script.name = name;
    // Every line counts, blank ones included, so a line's number in errors and in Step::line is
    // its index plus one.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QList<Token> t;
        QString why;
        auto fail = [&] {
            *error = QStringLiteral("%1 line %2: %3").arg(name).arg(i + 1).arg(why);
            return std::nullopt;
        };
        if (!tokenize(lines[i], &t, &why))
            return fail();
        if (t.isEmpty())
            continue;
        // start is recognised only as an unquoted first token before any step has been parsed; a
        // quoted "start" goes on to parseStep and fails there as an unknown step.
        if (t[0].text == QLatin1String("start") && !t[0].quoted) {
            if (!allowStart || !script.steps.isEmpty()) {
                why = QStringLiteral("start may only open a scenario");
                return fail();
            }
            // Anything other than exactly one word after start leaves at empty, which matches
            // neither choice and fails.
            const QString at = t.size() == 2 ? t[1].text : QString();
            if (at == QLatin1String("connect"))
                script.start = Script::Start::Connect;
            else if (at == QLatin1String("login"))
                script.start = Script::Start::Login;
            else {
                why = QStringLiteral("start takes connect or login");
                return fail();
            }
            continue;
        }
        // The step gets its line number and trimmed source before parsing, so that the runner's
        // messages can quote the step as written.
        Step s;
        s.line = i + 1;
        s.source = lines[i].trimmed();
        if (!parseStep(t, s, &why))
            return fail();
        script.steps.append(s);
    }
    return script;
}

std::optional<Script> loadScript(const QString &path, bool allowStart, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    // The file is read as Latin-1, so each byte becomes one character, and errors name only the
    // file name rather than the whole path.
    return parseScript(QFileInfo(path).fileName(), QString::fromLatin1(f.readAll()), allowStart,
                       error);
}

bool requestMatches(const Step &step, const QStringList &request, QString *why)
{
    // Patterns are checked before the size check, so a wrong early field is reported ahead of a
    // length mismatch; e.g. patterns READ * against READ, X, Y pass the loop and then fail with 3
    // fields, 2 expected.
    for (int i = 0; i < step.fields.size(); ++i) {
        if (i >= request.size()) {
            *why = QStringLiteral("the request has %1 fields, %2 expected")
                       .arg(request.size())
                       .arg(step.fields.size());
            return false;
        }
        // wildcard.value gives false past its end, so a pattern without a flag must match exactly.
        if (!step.wildcard.value(i) && request[i] != step.fields[i]) {
            *why = QStringLiteral("field %1 is \"%2\", expected \"%3\"")
                       .arg(i + 1)
                       .arg(printable(request[i]), printable(step.fields[i]));
            return false;
        }
    }
    if (request.size() != step.fields.size()) {
        *why = QStringLiteral("the request has %1 fields, %2 expected")
                   .arg(request.size())
                   .arg(step.fields.size());
        return false;
    }
    return true;
}

} // namespace hostsim
