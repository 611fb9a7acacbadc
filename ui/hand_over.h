// A second start of the app hands its file to the one running (over the
// live link, session/live_link_server.h): the window comes to the front and
// opens the file, and the second start is told how that went.
#pragma once

#include "session/live_link_server.h"

namespace vexlo {

class CVexloDlg;

// The server's handler for such hand-overs, carried out on the window's
// (GUI) thread. The window must outlive the server's thread.
CLiveLinkServer::ShowHandler HandOverTo(CVexloDlg& window);

}  // namespace vexlo
