#include "ui/shell/DesktopSetup.h"

#include <QAbstractEventDispatcher>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QLibraryInfo>
#include <QLocale>
#include <QRawFont>
#include <QTranslator>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include "db/DbConnection.h"
#include "ui/widgets/DeferredIcon.h"
#include "ui/widgets/WindowPlacement.h"

namespace {

// Every click and key the operator gives starts an action, whose writes then share one wait.
class OperatorActions : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (watched->isWidgetType())
                DbConnection::StartOperatorAction();
            break;
        default:
            break;
        }
        return false;
    }
};

const QString kProgramFontFamily = QStringLiteral("WenQuanYi Micro Hei");
constexpr int kProgramFontPoints = 9;

// A plain widget that is a window is a window; inside another window it stays a client area.
class WindowOrClientAccessible : public QAccessibleWidget
{
public:
    explicit WindowOrClientAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

// Asked for each class of an object from the most derived up, before Qt's own factory: Qt's
// widget classes are answered by Qt on the way, so only widgets deriving straight from QWidget
// get here.
QAccessibleInterface* windowAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QWidget") && object && object->isWidgetType())
        return new WindowOrClientAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Texts of Qt's file dialog (the file types in its list) that Qt's Chinese catalogue leaves
// untranslated.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !source)
            return QString();
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("文件夹")}, {"File", QStringLiteral("文件")},
            {"%1 File", QStringLiteral("%1 文件")}, {"Drive", QStringLiteral("驱动器")},
            {"Unknown", QStringLiteral("未知")},  {"Shortcut", QStringLiteral("快捷方式")},
        };
        return texts.value(QByteArray(source));
    }
};

// The desktop's own style, with the toolbar overflow button's picture loaded when shown.
class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // Made with every toolbar but shown only when the toolbar is too narrow for its buttons:
        // loading it at once loads Qt's image plugins during the window's start.
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
            return DeferredIcon([style = QPointer<const QStyle>(baseStyle()), which] {
                return style ? style->standardIcon(which) : QIcon();
            });
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

std::future<void> ReadFontConfigurationAhead()
{
    return std::async(std::launch::async, [] { FcInit(); });
}

std::future<void> ConnectSessionBusAhead()
{
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

bool FontConfigurationHints(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcBool hinting = FcTrue;
    if (match)
        FcPatternGetBool(match, FC_HINTING, 0, &hinting);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return hinting != FcFalse;
}

void PrepareDesktop()
{
    UseProgramStyle();
    UseProgramFont();
    LoadQtChineseTranslations();
    InstallWindowAccessibility();
    CentreNewWindowsOnOpener();
    BoundWaitsPerOperatorAction();
}

void BoundWaitsPerOperatorAction()
{
    static OperatorActions* installed = nullptr;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new OperatorActions(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
    // The action is over once its events are handled and the window waits for the next input:
    // what timers write later is bounded on its own.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, installed,
                         [] { DbConnection::EndOperatorAction(); });
}

void UseProgramFont()
{
    if (QFontDatabase::families().contains(kProgramFontFamily)) {
        QFont font(kProgramFontFamily);
        font.setPointSize(kProgramFontPoints);
        // Drawn as its font configuration asks: Qt reads the hint style from it but not whether
        // the font is to be hinted at all, and this font's own rule turns hinting off. Glyphs
        // also load several times faster unhinted, which the first window's texts wait for.
        if (!FontConfigurationHints(kProgramFontFamily))
            font.setHintingPreference(QFont::PreferNoHinting);
        QApplication::setFont(font);
        return;
    }
    // Without it, Chinese texts still need a font with CJK glyphs behind the default.
    QFont font = QApplication::font();
    if (QRawFont::fromFont(font).supportsCharacter(U'房'))
        return;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        QStringList families = font.families();
        if (families.isEmpty())
            families << font.family();
        families << family;
        font.setFamilies(families);
        QApplication::setFont(font);
        return;
    }
}

void UseProgramStyle()
{
    static bool installed = false;
    if (installed)
        return;
    QApplication::setStyle(new ProgramStyle);
    installed = true;
}

bool LoadQtChineseTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // Texts Qt takes from the locale (month and day names of the calendar, file type names of
    // the file dialog) in Chinese too. Numbers and dates the program writes are formatted
    // explicitly and do not depend on it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

void InstallWindowAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    QAccessible::installFactory(windowAccessibleFactory);
    installed = true;
}
