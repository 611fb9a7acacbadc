// The application's style: the desktop's own, with the few standard icons
// the main window needs at start drawn in code. The style's own pictures of
// them are image files, and reading the first image file makes Qt load
// every image format plugin; drawn here, nothing is loaded until an image
// is really needed.
#pragma once

#include <QProxyStyle>

namespace vexlo {

class CAppStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the style Qt would choose for the desktop.
    CAppStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace vexlo
