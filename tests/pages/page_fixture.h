/*
 * Gives the page tests a common set-up in which make() collects controls, open() builds a frame on
 * all of them, and openPage() returns the page of a one-page frame. Controls must therefore be
 * made before the frame is opened. The fixture owns the frame, and opening another one destroys
 * it, so page references from the earlier frame must not be used after that.
 */
#pragma once
// Controls made by ProgID in a headless container, and pages opened on them.

#include "core/automation/dispatch.h"
#include "core/control/control_base.h"
#include "core/gfx/png.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"
#include "pages/page_messages.h"
#include "pages/page_table.h"
#include "pages/property_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace korvex::testing {

using automation::Dispatch;
using automation::Ref;

struct PageFixture : ::testing::Test {
    // System colours are shared by the whole process, so they are reset before and after each
    // test; a colour set in one test would otherwise leak into the next.
    PageFixture() { gfx::resetSysColors(); }
    ~PageFixture() override {
        // The frame goes first and the queued page messages are pumped next, while the controls
        // and the container still exist.
        frame.reset();
        pages::pumpPageMessages();
        gfx::resetSysColors();
    }

    // A second control in the same test passes its own site name, as with C2. An unknown ProgID
    // throws and fails the test at once.
    Ref<control::ControlBase> make(const std::string& progId, const std::string& name = "C1") {
        Ref<control::ControlBase> c = registry::ClassTable::instance().create(progId);
        if (!c) throw std::runtime_error("no class " + progId);
        c->setSite(container.createSite(name));
        controls.push_back(c);
        return c;
    }

    // A frame with those pages for the controls made so far.
    pages::PropertyFrame& open(std::vector<std::string> pageNames) {
        host::PropertyFrameRequest request;
        request.caption = "Properties";
        for (auto& c : controls)
            request.objects.emplace_back(c.get());
        request.pages = std::move(pageNames);
        frame = std::make_unique<pages::PropertyFrame>(request, &container, answers);
        return *frame;
    }
    // The first page of a frame with that one page.
    pages::PropertyPage& openPage(const std::string& pageName) {
        pages::PropertyFrame& f = open({pageName});
        // ASSERT_EQ can't be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_EQ(f.pageCount(), 1u) << pageName;
        return f.page(0);
    }

    // Pictures are written only when KORVEX_PNG_DIR is set, so an ordinary run leaves no files.
    static void keep(const gfx::Bitmap& picture, const std::string& name) {
        if (const char* dir = std::getenv("KORVEX_PNG_DIR"))
            gfx::writePng(picture, std::string(dir) + "/" + name + ".png");
    }

    // A message is identified by the help context of its box, in the order the boxes were
    // recorded.
    std::vector<unsigned> messageIds() const {
        std::vector<unsigned> ids;
        for (const auto& m : container.messageBoxes())
            ids.push_back(m.helpContext);
        return ids;
    }

    // Members are destroyed in reverse order, so the container declared first outlives the
    // controls sited in it.
    host::HeadlessContainer container;
    pages::DialogAnswers answers;
    std::vector<Ref<control::ControlBase>> controls;
    std::unique_ptr<pages::PropertyFrame> frame;
};

} // namespace korvex::testing
