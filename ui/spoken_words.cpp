#include "ui/spoken_words.h"

#include <QCoreApplication>

namespace vexlo {

namespace {

std::string Tr(const char* english) {
    return QCoreApplication::translate("SpokenDisplay", english).toStdString();
}

}  // namespace

SpokenWords TranslatedSpokenWords() {
    // The English texts here are the display layer's own (a test compares
    // them), so without a translation nothing changes.
    SpokenWords w;
    w.running = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "running"));
    //: the calculator is switched off
    w.off = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "off"));
    //: the display shows nothing
    w.blank = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "blank"));
    w.negative = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "minus %1"));
    //: %1 is a program line number
    w.line = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "line %1"));
    //: %1 is a program line number, %2 its key codes
    w.lineCodes = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "line %1: %2"));
    w.memory = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "memory: %1 program bytes free, %2 registers"));
    w.complements = {Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "unsigned")),
                     Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "1's complement")),
                     Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "2's complement"))};
    //: %1 is the complement mode, %2 the word size, %3 the flags that are set
    w.status = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "status: %1, word size %2, %3"));
    w.noFlags = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "no flags set"));
    w.oneFlag = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "flag %1 set"));
    //: %1 lists the flag numbers ("3, 2 and 1")
    w.flags = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "flags %1 set"));
    //: between the last two items of a list
    w.listAnd = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", " and "));
    w.bases = {Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "hex")), Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "decimal")),
               Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "octal")), Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "binary"))};
    //: %1 is the number, %2 its base ("123 decimal")
    w.integer = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "%1 %2"));
    w.hiddenLeft = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "%1, more digits to the left"));
    w.hiddenRight = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "%1, more digits to the right"));
    //: %1 is the mantissa, %2 the power of ten
    w.exponent = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "%1 exponent %2"));
    //: the decimal point of a number read aloud: "." or ","
    const std::string point = Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "."));
    if (point.size() == 1) w.decimalPoint = point[0];
    w.annunciators = {Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "user")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "f shift")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "g shift")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "begin")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "out of range")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "carry")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "radians")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "day month year")),
                      Tr(QT_TRANSLATE_NOOP("SpokenDisplay", "program mode"))};
    return w;
}

}  // namespace vexlo
