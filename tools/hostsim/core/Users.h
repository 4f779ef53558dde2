#pragma once
// The host's user accounts, read from the file "users" of the data directory: one account per
// line, "user password [start command...]"; quotes allow blanks in a password. The start
// command (for example a menu name) runs right after log-on instead of the TCL prompt.

#include <QHash>
#include <QString>

#include <optional>

namespace hostsim {

struct UserAccount {
    QString user;
    QString password;
    QString startCommand;
};

class Users
{
public:
    // A missing file is no error (no one can log on); a malformed line is.
    bool load(const QString &path, QString *error);
    void add(const UserAccount &account);
    // The account when user and password match exactly.
    std::optional<UserAccount> check(const QString &user, const QString &password) const;
    bool isEmpty() const { return m_accounts.isEmpty(); }

private:
    QHash<QString, UserAccount> m_accounts;
};

} // namespace hostsim
