#pragma once
// Message boxes and the common file dialogs behind one seam, so that tests script them.
// The program uses the Qt implementation; a test installs a ScriptedUi (below) with setUi().

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace services {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest {
    QString title;
    QString filter;      // e.g. "Configurations (*.inf)"
    QString defaultExt;  // without the dot
    QString initialDir;
    QString fileName;    // preset
    bool mustExist = false;
    bool confirmOverwrite = false;
};

// A font as the font dialog edits it.
struct FontChoice {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontChoice &) const = default;
};

class UiServices
{
public:
    virtual ~UiServices() = default;
    // title empty = the program title (programTitle()).
    // Text is shown as plain text, never rich text.
    virtual MsgResult messageBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None, const QString &title = QString(),
                                 QWidget *parent = nullptr) = 0;
    // std::nullopt = cancelled.
    virtual std::optional<QString> openFileName(const FileDialogRequest &req, QWidget *parent = nullptr) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest &req, QWidget *parent = nullptr) = 0;
    // A directory (req.title, req.initialDir); std::nullopt = cancelled. Unless overridden it is
    // asked like a file to open.
    virtual std::optional<QString> directoryName(const FileDialogRequest &req, QWidget *parent = nullptr)
    {
        return openFileName(req, parent);
    }
    // The desktop's font and colour dialogs, starting from the value given; a cancelled dialog
    // hands that value back.
    virtual FontChoice chooseFont(const FontChoice &initial, QWidget *parent = nullptr) = 0;
    virtual QColor chooseColor(const QColor &initial, QWidget *parent = nullptr) = 0;
};

// The current implementation; the Qt one unless a test installed another.
UiServices &ui();
// Installs impl (not owned); nullptr puts the Qt implementation back.
void setUi(UiServices *impl);

// Shorthand for the common case.
inline MsgResult MsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                        MsgIcon icon = MsgIcon::None, const QString &title = QString())
{
    return ui().messageBox(text, buttons, icon, title);
}

// The program title: every message box that names no title of its own shows it.
QString programTitle();
void setProgramTitle(const QString &title);

// A scripted stand-in for tests: records every box and dialog, answers from queues.
class ScriptedUi : public UiServices
{
public:
    struct Box { QString text; MsgButtons buttons; MsgIcon icon; QString title; };
    std::vector<Box> boxes;
    std::deque<MsgResult> boxAnswers;              // empty: Ok / Yes
    std::deque<std::optional<QString>> fileAnswers; // empty: cancelled
    std::vector<FileDialogRequest> fileRequests;
    std::deque<std::optional<FontChoice>> fontAnswers; // empty or nullopt: cancelled
    std::vector<FontChoice> fontRequests;
    std::deque<std::optional<QColor>> colorAnswers; // empty or nullopt: cancelled
    std::vector<QColor> colorRequests;

    // The texts of the boxes shown so far, in order.
    QStringList boxTexts() const;

    MsgResult messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                         QWidget *parent) override;
    std::optional<QString> openFileName(const FileDialogRequest &req, QWidget *parent) override;
    std::optional<QString> saveFileName(const FileDialogRequest &req, QWidget *parent) override;
    FontChoice chooseFont(const FontChoice &initial, QWidget *parent) override;
    QColor chooseColor(const QColor &initial, QWidget *parent) override;
};

// Installs a ScriptedUi for the lifetime of the guard.
class ScopedUi
{
public:
    explicit ScopedUi(UiServices *impl) { setUi(impl); }
    ~ScopedUi() { setUi(nullptr); }
};

} // namespace services
