#pragma once
// The host's case logic, played by declarative rules from the file "caselogic" of the data
// directory. One rule per line; the first rule that matches a CASELOGIC request answers it:
//
//   PROGRAM LABEL CONDITION ACTION RESULT [set N TEXT]...
//
// PROGRAM and LABEL match exactly, or by prefix when they end in '*' ("*" matches all).
// CONDITION tests the value sent: any | empty | nonempty | numeric | is TEXT | not TEXT.
// ACTION becomes the reply's label field ("RETURN", "CHGKEY" or anything), RESULT its value
// field; "set N TEXT" replaces attribute N of the screen record in the reply. In ACTION,
// RESULT and TEXT, {value}, {label} and {field} stand for what the request sent.
// With no matching rule the reply echoes the label, both records and the value unchanged.

#include <QList>
#include <QString>

namespace hostsim {

struct CaseRequest {
    QString screenId;
    QString field;
    QString program;
    QString label;
    QString screenRecord;
    QString originalRecord;
    QString value;
};

struct CaseAnswer {
    QString label;
    QString screenRecord;
    QString originalRecord;
    QString value;
};

class CaseRules
{
public:
    bool load(const QString &path, QString *error);
    // Adds one rule in the file's notation; false with an error when it is malformed.
    bool addRule(const QString &line, QString *error);
    CaseAnswer answer(const CaseRequest &request) const;

private:
    enum class Test { Any, Empty, NonEmpty, Numeric, Is, Not };
    struct Rule {
        QString program;
        QString label;
        Test test = Test::Any;
        QString operand;
        QString action;
        QString result;
        QList<QPair<int, QString>> sets;
    };
    static bool matches(const QString &pattern, const QString &text);
    QList<Rule> m_rules;
};

} // namespace hostsim
