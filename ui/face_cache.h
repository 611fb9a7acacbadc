// The face's picture kept between runs in the user's cache folder
// ($XDG_CACHE_HOME/vexlo, else ~/.cache/vexlo). Drawing the face with its
// hundred legends takes longer than the rest of a start's first paint, and
// it is the same picture for the same look, size, pixel ratio, fonts and
// program: a start that finds the picture of its key shows it at once.
//
// The key names everything the picture depends on: this program's and Qt's
// versions, the zoom, the contrast, the size, the pixel ratio, and the
// fonts as far as they can be told without asking the font configuration
// (the times its folders and caches last changed: installing a font changes
// them). One picture is kept, the last one stored. A file that is not a
// picture of the key asked for, or is damaged, is not used.
#pragma once

#include <QImage>
#include <QSize>

#include <filesystem>
#include <string>

#include "ui/face_painter.h"

namespace vexlo {

class CFacePictureCache {
public:
    explicit CFacePictureCache(std::filesystem::path file) : m_file(std::move(file)) {}

    // $XDG_CACHE_HOME/vexlo/face.picture (~/.cache when XDG_CACHE_HOME is
    // unset or not absolute); empty when there is no home folder.
    static std::filesystem::path DefaultFile();

    // The key of the picture of a look at a size (logical pixels) and pixel
    // ratio.
    static std::string KeyOf(const FaceLook& look, qreal ratio, QSize size);

    // The stored picture when it is the one of key; a null image otherwise.
    // Any thread.
    QImage Load(const std::string& key) const;
    // Keeps the picture of key in place of the one before (a temporary file
    // renamed into place, in a private folder). Any thread; false when it
    // could not be written.
    bool Store(const std::string& key, const QImage& image) const;

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
};

}  // namespace vexlo
