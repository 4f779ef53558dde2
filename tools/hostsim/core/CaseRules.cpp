/*
 * Parses case-logic rule lines into Rule records and answers CASELOGIC requests with the first
 * rule whose program, label and condition all match. load feeds the file to addRule one line at a
 * time. addRule tokenizes a line and fills a Rule in a fixed order: program, label, condition
 * (plus an operand for is/not), action, result, then any number of "set N TEXT" triples. answer
 * walks the rules in file order, puts the request's value, label and field into the rule's texts
 * and rewrites attributes of the screen record it sends back.
 */
#include "CaseRules.h"

#include "MultiValue.h"
#include "Tokens.h"

#include <QRegularExpression>

namespace hostsim {

namespace {

// Placeholders are replaced in the order value, label, field, each on the text already changed, so
// a value that itself holds "{label}" is replaced in the next step: value "{label}" with label "X"
// gives "X".
QString substitute(QString text, const CaseRequest &r)
{
    text.replace(QLatin1String("{value}"), r.value);
    text.replace(QLatin1String("{label}"), r.label);
    text.replace(QLatin1String("{field}"), r.field);
    return text;
}

// Replaces attribute n (from 1) of record, adding attribute marks as needed.
QString replaceAttribute(const QString &record, int n, const QString &text)
{
    // Example: record "A" AM "B" with n 4 becomes A, B, "", "" before the fourth is set, giving
    // "A" AM "B" AM AM text; n must be at least 1, which addRule ensures.
    QStringList attrs = record.split(mv::AM);
    while (attrs.size() < n)
        attrs << QString();
    attrs[n - 1] = text;
    return attrs.join(mv::AM);
}

bool isNumber(const QString &v)
{
    // An optional sign, then digits with an optional point and decimals, or a point followed by
    // digits: "12", "-3." and ".5" match; ".", "1e3", "" and " 1" do not.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return re.match(v).hasMatch();
}

} // namespace

bool CaseRules::load(const QString &path, QString *error)
{
    QStringList lines;
    if (!readLines(path, &lines, error))
        return false;
    // Errors count lines from 1, and loading stops at the first malformed line, so rules from the
    // lines before it stay in m_rules.
    for (int i = 0; i < lines.size(); ++i) {
        QString why;
        if (!addRule(lines[i], &why)) {
            *error = QStringLiteral("%1 line %2: %3").arg(path).arg(i + 1).arg(why);
            return false;
        }
    }
    return true;
}

bool CaseRules::addRule(const QString &line, QString *error)
{
    QList<Token> t;
    if (!tokenize(line, &t, error))
        return false;
    // A line that tokenizes to nothing adds no rule and is no error.
    if (t.isEmpty())
        return true;
    Rule r;
    int i = 0;
    // Takes the next token into out and advances i, or sets a "missing ..." error; chaining calls
    // with || ends parsing at the first absent token.
    auto next = [&](const char *what, QString *out) {
        if (i >= t.size()) {
            *error = QStringLiteral("missing %1").arg(QLatin1String(what));
            return false;
        }
        *out = t[i++].text;
        return true;
    };
    QString cond;
    if (!next("program", &r.program) || !next("label", &r.label) || !next("condition", &cond))
        return false;
    if (cond == QLatin1String("any"))
        r.test = Test::Any;
    else if (cond == QLatin1String("empty"))
        r.test = Test::Empty;
    else if (cond == QLatin1String("nonempty"))
        r.test = Test::NonEmpty;
    else if (cond == QLatin1String("numeric"))
        r.test = Test::Numeric;
    else if (cond == QLatin1String("is") || cond == QLatin1String("not")) {
        r.test = cond == QLatin1String("is") ? Test::Is : Test::Not;
        if (!next("text after is/not", &r.operand))
            return false;
    } else {
        *error = QStringLiteral("unknown condition %1 (any, empty, nonempty, numeric, is, not)")
                     .arg(cond);
        return false;
    }
    if (!next("action", &r.action) || !next("result", &r.result))
        return false;
    // Every token after the result must belong to a "set N TEXT" triple; the loop condition
    // guarantees a token for the word "set", so that call's result is not checked.
    while (i < t.size()) {
        QString word, attr, text;
        next("set", &word);
        if (word != QLatin1String("set")) {
            *error = QStringLiteral("expected set, found %1").arg(word);
            return false;
        }
        if (!next("attribute number", &attr) || !next("text", &text))
            return false;
        bool ok = false;
        const int n = attr.toInt(&ok);
        // "set 0 X" and "set abc X" are refused; "set 3 X" records {3, "X"}.
        if (!ok || n < 1 || n > 9999) {
            *error = QStringLiteral("attribute number %1 is not 1..9999").arg(attr);
            return false;
        }
        r.sets.append({n, text});
    }
    // Rules keep file order, which gives answer its first-match behaviour.
    m_rules.append(r);
    return true;
}

// "*" chops to an empty prefix, which every text starts with; "AB*" matches "AB" and "ABC"; a
// pattern without a trailing '*' must match exactly.
bool CaseRules::matches(const QString &pattern, const QString &text)
{
    if (pattern.endsWith(QLatin1Char('*')))
        return text.startsWith(pattern.chopped(1));
    return pattern == text;
}

CaseAnswer CaseRules::answer(const CaseRequest &request) const
{
    for (const Rule &r : m_rules) {
        if (!matches(r.program, request.program) || !matches(r.label, request.label))
            continue;
        const QString &v = request.value;
        bool ok = false;
        switch (r.test) {
        case Test::Any: ok = true; break;
        case Test::Empty: ok = v.isEmpty(); break;
        case Test::NonEmpty: ok = !v.isEmpty(); break;
        case Test::Numeric: ok = isNumber(v); break;
        case Test::Is: ok = v == r.operand; break;
        case Test::Not: ok = v != r.operand; break;
        }
        if (!ok)
            continue;
        // The reply starts from the request's records; sets run in rule order, so a later set of
        // the same attribute wins.
        CaseAnswer a{substitute(r.action, request), request.screenRecord, request.originalRecord,
                     substitute(r.result, request)};
        for (const auto &[attr, text] : r.sets)
            a.screenRecord = replaceAttribute(a.screenRecord, attr, substitute(text, request));
        return a;
    }
    return CaseAnswer{request.label, request.screenRecord, request.originalRecord, request.value};
}

} // namespace hostsim
