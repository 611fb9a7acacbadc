#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include "ui/bmp_btn.h"
#include "ui/key_names.h"
#include "ui/key_speech.h"
#include "ui/vexlo_dlg.h"
#include "ui/viewport.h"

namespace vexlo {

namespace {

// Words of the key table in the user's language; legends come back as
// they are.
QString Spoken(std::string_view words) {
    return words.empty() ? QString() : QCoreApplication::translate("KeySpeech", std::string(words).c_str());
}

QString SpokenDescription(int keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyCount) return {};
    const KeySpeech& k = kKeySpeech[static_cast<std::size_t>(keyIndex)];
    if (k.fWords.empty()) return Spoken(k.role);
    //: a key's f and g functions as a screen reader says them
    return QCoreApplication::translate("KeySpeech", "f: %1, g: %2").arg(Spoken(k.fWords), Spoken(k.gWords));
}

// A key: a push button. Its only action presses it as a click does.
class CKeyAccessible : public QAccessibleWidget {
public:
    explicit CKeyAccessible(CBmpBtn* key) : QAccessibleWidget(key, QAccessible::Button) {}

    CBmpBtn* Key() const { return static_cast<CBmpBtn*>(widget()); }

    QString text(QAccessible::Text t) const override {
        const int k = Key()->Face().keyIndex;
        switch (t) {
            case QAccessible::Name: return Spoken(kKeySpeech[static_cast<std::size_t>(k)].name);
            case QAccessible::Description: return SpokenDescription(k);
            default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = Key()->IsPressed();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) Key()->AccessiblePress();
    }
    // The PC keys that press it, as the key map has them now.
    QStringList keyBindingsForAction(const QString& action) const override {
        QStringList keys;
        const auto* window = qobject_cast<const CVexloDlg*>(Key()->window());
        if (action != pressAction() || !window) return keys;
        for (const KeyMapEntry& entry : window->KeyMap())
            if (entry.keyIndex == Key()->Face().keyIndex && entry.flags != 0)
                keys << KeystrokeName(entry.flags, entry.key);
        return keys;
    }
};

// The LCD: a text that reads the display's value.
class CLcdAccessible : public QAccessibleWidget {
public:
    explicit CLcdAccessible(CViewport* lcd) : QAccessibleWidget(lcd, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return static_cast<CViewport*>(widget())->SpokenText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String(CBmpBtn::staticMetaObject.className()))
        if (auto* key = qobject_cast<CBmpBtn*>(object)) return new CKeyAccessible(key);
    if (className == QLatin1String(CViewport::staticMetaObject.className()))
        if (auto* lcd = qobject_cast<CViewport*>(object)) return new CLcdAccessible(lcd);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace vexlo
