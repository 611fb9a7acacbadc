// COptionsDlg: the "Options" dialog of General Options...: the window and
// emulation options as check boxes and the memory model as two radio
// buttons. It only edits a copy of the options; the window applies what
// changed after OK (CVexloDlg::ApplyOptions).
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QRadioButton;

namespace vexlo {

// The options the dialog edits.
struct OptionValues {
    bool keepOnTop = false;
    bool alwaysOn = false;
    bool noCaption = false;
    bool keyClick = false;
    bool hideMenu = false;
    bool fastExecution = false;
    bool restoreWindows = false;
    bool glueViews = false;
    bool customFloatDisplay = false;
    int memoryModel = 1;   // kMemorySeparate
    bool operator==(const OptionValues&) const = default;
};

// A check box: its control id, its text and the option it sets.
struct OptionBox {
    int id;
    const char* text;   // English, translated in the dialog's context
    bool OptionValues::*option;
};

// The check boxes in their on-screen order, top to bottom.
inline constexpr std::array<OptionBox, 9> kOptionBoxes = {{
    {1017, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "The &emulator is always on "), &OptionValues::alwaysOn},
    {1015, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Keep the emulator on top of other windows"), &OptionValues::keepOnTop},
    {1019, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Hide the main menu"), &OptionValues::hideMenu},
    {1021, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "Hide the &title bar and main menu"), &OptionValues::noCaption},
    {1018, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Restore auxiliary views at launch time"), &OptionValues::restoreWindows},
    {1025, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Move auxiliary views with main window"), &OptionValues::glueViews},
    {1016, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "Key &presses make a click sound"), &OptionValues::keyClick},
    {1020, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "E&xecute programs at maximum speed"), &OptionValues::fastExecution},
    {1024, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Display floating point in Vexlo format (Auxiliary views)"),
     &OptionValues::customFloatDisplay},
}};
inline constexpr int kClickBoxId = 1016;

// The memory model buttons, by model number (0 shared, 1 separate), with
// the note under each.
struct MemoryModelButton {
    int id;
    const char* text;   // English, translated in the dialog's context
    const char* note;
};
inline constexpr std::array<MemoryModelButton, 2> kMemoryModelButtons = {{
    {1022, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Strictly follow original Vexlo specifications"),
     QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "[203 Bytes of shared storage for registers and programs]")},
    {1023, QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "&Use separate storage for registers and for programs"),
     QT_TRANSLATE_NOOP("vexlo::COptionsDlg", "[203 Programs lines, 406 Registers]")},
}};

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    // clickAvailable: the key click can be switched on (a sound device
    // exists); without it the click box is greyed.
    COptionsDlg(const OptionValues& values, bool clickAvailable, QWidget* parent);

    // The options as the controls show them.
    OptionValues Values() const;

private:
    std::array<QCheckBox*, kOptionBoxes.size()> m_boxes{};
    std::array<QRadioButton*, kMemoryModelButtons.size()> m_models{};
};

}  // namespace vexlo
