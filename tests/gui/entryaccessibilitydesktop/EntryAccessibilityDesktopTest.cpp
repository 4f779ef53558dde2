// The entry window in the desktop's accessibility tree, read the way a screen reader reads it:
// over AT-SPI, on the accessibility bus that the desktop's session bus starts (tests/desktop/run
// gives each test program a private session bus). The program's tree is walked from the AT-SPI
// registry by a client connection of its own.
#include "EntryDesktopSession.h"

#include <QAccessible>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

using namespace demosession;

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

struct Node
{
    QString service, path;
};

struct Seen
{
    QString role, name;
    int depth = 0;
};

// An AT-SPI client: calls wait for their answer while the program's event loop runs (the program
// answers its own part of the tree from that loop).
class AtspiReader
{
public:
    explicit AtspiReader(const QString &address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("atspi-reader")))
    {
    }
    ~AtspiReader() { QDBusConnection::disconnectFromBus(QStringLiteral("atspi-reader")); }
    bool connected() const { return m_bus.isConnected(); }

    std::optional<QDBusMessage> call(const Node &n, const QString &interface, const QString &method,
                                     const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(n.service, n.path, interface, method);
        m.setArguments(args);
        QDBusPendingCall pending = m_bus.asyncCall(m, 5000);
        if (!desktop::WaitFor([&] { return pending.isFinished(); }, 6000))
            return std::nullopt;
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return reply;
    }
    QList<Node> children(const Node &n)
    {
        QList<Node> out;
        const auto reply = call(n, kAccessible, QStringLiteral("GetChildren"));
        if (!reply)
            return out;
        const QDBusArgument arg = reply->arguments().constFirst().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            Node child;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> child.service >> path;
            arg.endStructure();
            child.path = path.path();
            out << child;
        }
        arg.endArray();
        return out;
    }
    QString name(const Node &n)
    {
        const auto reply = call(n, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {kAccessible, QStringLiteral("Name")});
        return reply ? reply->arguments().constFirst().value<QDBusVariant>().variant().toString() : QString();
    }
    QString role(const Node &n)
    {
        const auto reply = call(n, kAccessible, QStringLiteral("GetRoleName"));
        return reply ? reply->arguments().constFirst().toString() : QString();
    }

private:
    QDBusConnection m_bus;
};

class EntryAccessibility : public EntryDesktopSession
{
protected:
    void SetUp() override
    {
        if (!desktop::Available())
            GTEST_SKIP() << "needs a real desktop: run under tests/desktop/run";
        // The toolkit serves the tree once the accessibility bus is there; a screen reader would
        // also switch org.a11y.Status on, which this setting stands for.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        EntryDesktopSession::SetUp();
    }

    // The accessibility bus's address from the session bus (asking starts it).
    QString accessibilityBus()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            return {};
        QDBusPendingCall pending = session.asyncCall(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (!desktop::WaitFor([&] { return pending.isFinished(); }, kStepMs) || pending.isError())
            return {};
        return pending.reply().arguments().value(0).toString();
    }
};

} // namespace

TEST_F(EntryAccessibility, TheEntryWindowItsLabelsAndFieldsAreInTheTree)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "no session bus: tests/desktop/run starts one with dbus-run-session (scripts/setup installs dbus)";
    const QString address = accessibilityBus();
    ASSERT_FALSE(address.isEmpty()) << "the session bus did not start the accessibility bus (at-spi2-core)";
    ASSERT_TRUE(desktop::WaitFor([] { return QAccessible::isActive(); }, kStepMs))
        << "the toolkit did not connect to the accessibility bus";
    AtspiReader reader(address);
    ASSERT_TRUE(reader.connected());

    // The program among the registry's applications (it registers once it has connected).
    const Node registry{QStringLiteral("org.a11y.atspi.Registry"), kRoot};
    QList<Node> apps;
    ASSERT_TRUE(desktop::WaitFor(
        [&] {
            apps = reader.children(registry);
            return !apps.isEmpty();
        },
        kStepMs))
        << "no application in the AT-SPI registry";

    // The whole tree, as a screen reader walks it; what lies below the entry window.
    QString tree;
    const auto entryTree = [&] {
        QList<Seen> seen;
        std::function<void(const Node &, int)> walk = [&](const Node &n, int depth) {
            if (depth > 14 || seen.size() > 600)
                return;
            seen << Seen{reader.role(n), reader.name(n), depth};
            for (const Node &child : reader.children(n))
                walk(child, depth + 1);
        };
        for (const Node &app : apps)
            walk(app, 0);
        tree.clear();
        for (const Seen &s : seen)
            tree += QString(s.depth * 2, QLatin1Char(' ')) + s.role + QStringLiteral(" \"") + s.name +
                    QStringLiteral("\"\n");
        qsizetype entry = -1;
        for (qsizetype i = 0; i < seen.size(); ++i)
            if (seen[i].name == QLatin1String("AR.CUST"))
                entry = i;
        QStringList below;
        for (qsizetype i = entry + 1; entry >= 0 && i < seen.size() && seen[i].depth > seen[entry].depth; ++i)
            below << seen[i].role + QLatin1Char(':') + seen[i].name;
        return below;
    };

    // The entry window, and below it its prompts, its fields named by them, and its buttons: in
    // key entry, and with a record open, whose values do not rename the fields.
    QStringList below = entryTree();
    ASSERT_FALSE(below.isEmpty()) << "the entry window is not in the tree:\n" << tree.toStdString();
    for (const char *expected :
         {"label:Customer number", "text:Customer number", "label:Name", "text:Name", "text:City",
          "text:Terms", "combo box:Credit limit", "push button:OK", "push button:Save", "push button:Exit"})
        EXPECT_TRUE(below.contains(QString::fromLatin1(expected))) << expected << " is missing:\n"
                                                                   << tree.toStdString();

    desktop::Type(QStringLiteral("c1000"));
    desktop::Keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitRecordOpen());
    ASSERT_FALSE(w->cboEntry[8]->currentText().isEmpty()) << "the record's credit limit is shown";
    below = entryTree();
    for (const char *expected :
         {"text:Customer number", "text:Name", "text:City", "text:Terms", "combo box:Credit limit"})
        EXPECT_TRUE(below.contains(QString::fromLatin1(expected)))
            << expected << " is missing with a record open:\n"
            << tree.toStdString();
}
