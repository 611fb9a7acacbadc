// The words the LCD is read aloud in, in the user's language: the display
// layer's English words (display/spoken_text.h) through the translation.
#pragma once

#include "display/spoken_text.h"

namespace vexlo {

SpokenWords TranslatedSpokenWords();

}  // namespace vexlo
