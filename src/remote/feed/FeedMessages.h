#pragma once

#include "LineCheckFindings.h"
#include "LineCheckWording.h"
#include "RemoteMessage.h"
#include "WiggleFindings.h"
#include "WiggleView.h"

#include <array>
#include <string>

// The messages the remote view's page is sent, each a JSON object with its "type":
//
// hello   kept  {"type":"hello","lines":[{"name":"L0","axis":"Az","bit":0,"group":"Az-LB",
//                "pin":13}, ...]}: the 25 lines in the order of the window's indicators.
// cycle         {"type":"cycle","az":{"angle":" 12.3°","position":123,"code":"Gray",
//                "gray":198},"el":{...},"levels":"0110..."}: one shown cycle, angles as the
//                window shows them, "gray" only while the axis is read in Gray code, and the
//                25 levels in the order of hello as the indicators show them: "0" active,
//                "1" inactive.
// check   kept  {"type":"check","verdict":"...","lines":["fine", ...]}: the line check's
//                verdict line and the 25 lines' texts in the order of hello.
// wiggle  kept  {"type":"wiggle","state":"off|running|paused","note":"...","events":12,
//                "elapsed":83.2,"lines":[{"name":"L7","count":3,"since":4.2}],"advice":"..."}:
//                "since" (seconds since the line last changed) is left out when unknown.
//
// Kept messages are sent again to every page as it connects.
RemoteMessage HelloMessage();
RemoteMessage CycleMessage(const ShownCycle& cycle);
RemoteMessage CheckMessage(const std::string& verdict,
                           const std::array<std::string, EncoderLineCount>& lineTexts);
// The line check's findings in the words the window shows.
// `moment` tells the times of faults that began, were repaired or come and go.
RemoteMessage CheckMessageOf(const LineCheckFindings& findings, const MomentText& moment = {});
RemoteMessage WiggleMessage(const WiggleView& wiggle);
// The wiggle test as the page shows it, in the words the window shows.
WiggleView WiggleViewOf(const WiggleFindings& findings);
RemoteMessage WiggleMessageOf(const WiggleFindings& findings);
