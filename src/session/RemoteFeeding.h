#pragma once

class LineCheck;
class RemoteHost;

// How often the page is sent the line check's words while the server runs: as often as the
// line check's window redraws.
inline constexpr int RemoteCheckIntervalMs = 1000;

// What the remote view's page is sent besides each shown cycle: the lines once (hello), the line
// check's words as the server starts and then once a second while it runs, the wiggle test's
// state as the server starts and after each viewer's action. A viewer's only action, start or
// stop the wiggle test, is done on the check. Both must outlive what this connects; everything
// it makes goes with the host. UI thread.
void FeedRemoteView(RemoteHost& host, LineCheck& check);
