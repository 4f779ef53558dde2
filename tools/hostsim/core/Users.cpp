/*
 * Reads account lines into a hash keyed by user name and checks log-ons against it. Loading stops
 * at the first malformed line; accounts from earlier lines stay loaded.
 */
#include "Users.h"

#include "Tokens.h"


namespace hostsim {

bool Users::load(const QString &path, QString *error)
{
    QStringList lines;
    if (!readLines(path, &lines, error))
        return false;
    for (int i = 0; i < lines.size(); ++i) {
        QList<Token> tokens;
        QString why;
        if (!tokenize(lines[i], &tokens, &why)) {
            *error = QStringLiteral("%1 line %2: %3").arg(path).arg(i + 1).arg(why);
            return false;
        }
        // Blank and comment-only lines produce no tokens, so they are skipped.
        if (tokens.isEmpty())
            continue;
        if (tokens.size() < 2) {
            *error = QStringLiteral("%1 line %2: a user needs a password").arg(path).arg(i + 1);
            return false;
        }
        UserAccount a{tokens[0].text, tokens[1].text, QString()};
        QStringList rest;
        for (int t = 2; t < tokens.size(); ++t)
            rest << tokens[t].text;
        // Words after the password are rejoined with one blank each, so several blanks between
        // words shrink to one. With no further words the command stays empty.
        a.startCommand = rest.join(QLatin1Char(' '));
        add(a);
    }
    return true;
}

// insert replaces, so a later line for the same user overrides an earlier one.
void Users::add(const UserAccount &account) { m_accounts.insert(account.user, account); }

std::optional<UserAccount> Users::check(const QString &user, const QString &password) const
{
    const auto it = m_accounts.constFind(user);
    // An unknown user and a wrong password both give nullopt, so callers cannot tell them apart.
    if (it == m_accounts.cend() || it->password != password)
        return std::nullopt;
    return *it;
}

} // namespace hostsim
