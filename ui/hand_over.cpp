/*
 * Turns a hand-over from the live link into a queued call on the window's thread. There the window
 * opens the file and replies with exit code 0, or with 1 and the problem as a message.
 */
#include "ui/hand_over.h"

#include <QMetaObject>

#include "ui/vexlo_dlg.h"

namespace vexlo {

CLiveLinkServer::ShowHandler HandOverTo(CVexloDlg& window) {
    return [&window](const std::string& file, std::function<void(live::Reply)> reply) {
        // Queued, so the call runs later on the window's thread; for that reason file and reply
        // are captured by value.
        QMetaObject::invokeMethod(
            &window,
            [&window, file, reply] {
                window.ShowFromOutside(QString::fromStdString(file), [reply](const QString& problem) {
                    if (problem.isEmpty()) {
                        reply({live::Reply::kDone, 0, {}, {}});
                        return;
                    }
                    // The second start says it too, and ends with failure.
                    reply({live::Reply::kDone, 1, {}, "vexlo: " + problem.toStdString() + "\n"});
                });
            },
            Qt::QueuedConnection);
    };
}

}  // namespace vexlo
