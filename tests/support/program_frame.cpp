#include "support/program_frame.h"

#include <gtest/gtest.h>

#include "shell/datamodel.h"
#include "shell/shell.h"
#include "ui/menu.h"
#include "ui/mouse.h"

std::unique_ptr<HeadlessSession> StartProgramFrame(const FrameMode& m) {
    Si = SYSINFO_TYPE{};
    Si.ObjectColor = 15;
    Si.MenuColor = 15;
    Si.BkColor = 0;
    Si.MenuBkColor = 7;
    Si.ErrorColor = 12;
    Si.ShowMousePos = 1;
    auto session = std::make_unique<HeadlessSession>(HeadlessSessionOptions{.video = m.video});
    session->StartGraphics(m.driver, m.mode);
    graf = {{static_cast<int16_t>(getmaxx()), static_cast<int16_t>(getmaxy())},
            static_cast<int16_t>(getmaxcolor()),
            static_cast<int16_t>(m.driver),
            static_cast<int16_t>(m.mode)};
    Si.ObjectSelectColor = m.driver == CGA ? 15 : 11;
    SetNormalMenu(m.driver == CGA ? 0 : 1);
    SetStdMenuColors();
    InizMenuDriver(&graf);
    initmouse();
    return session;
}

void RunCommand(HeadlessSession& session, const std::string& script,
                const std::function<void()>& command) {
    session.Queue(script);
    try {
        command();
    } catch (const PlatformStop& stop) {
        FAIL() << "the command still waited: " << stop.what();
    }
    EXPECT_EQ(session.PendingActions(), 0u) << "the command ended before its actions";
}

std::vector<std::string> StatusTexts(const HeadlessSession& session) {
    std::vector<std::string> texts;
    for (const std::string& line : session.Trace()) {
        if (line.rfind("status ", 0) != 0) continue;
        texts.push_back(line.substr(line.find(' ', 7) + 1));
    }
    return texts;
}
