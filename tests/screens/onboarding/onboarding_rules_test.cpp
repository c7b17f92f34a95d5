// The wizard's start step, step pages and the language step's status and buttons for every pack state.
#include "screens/onboarding/OnboardingRules.h"

#include <gtest/gtest.h>

using namespace OnboardingRules;
using Status = LanguagePackManager::LanguageStatus;

namespace {

// Checks the wizard's rules as plain functions, with no window: inputs go in, and the returned
// status area, forward control, page or text is compared. The two name() overloads turn enum
// values into words, so a failed comparison prints "installed" and not a number. The first test
// covers the language step in full, the second covers the other steps and the back button, and the
// last covers the line that names the chosen language. The functions are called with explicit
// arguments, so the tests can run in any order.
const char *name(PackStatusArea area)
{
    switch (area) {
    case PackStatusArea::Downloading:
        return "downloading";
    case PackStatusArea::Installed:
        return "installed";
    case PackStatusArea::NotInstalled:
        return "not installed";
    case PackStatusArea::NoOnDevicePack:
        return "no on-device pack";
    case PackStatusArea::Loading:
        return "loading";
    }
    return "?";
}

// The switch has no default, so a compiler that warns about unhandled enum values will point here
// when a control is added. The "?" is reached only by a value outside the listed ones.
const char *name(ForwardControl control)
{
    switch (control) {
    case ForwardControl::Next:
        return "Next";
    case ForwardControl::GetStartedDisabled:
        return "Get Started (disabled)";
    case ForwardControl::GetStarted:
        return "Get Started";
    case ForwardControl::DownloadLaterAndDownload:
        return "Download Later + Download";
    }
    return "?";
}

} // namespace

TEST(OnboardingRules, LanguageStepForEveryPackStateInstallAndCompletion)
{
    using S = PackStatusArea;
    using F = ForwardControl;
    // The 16 rows are the full product of four statuses (unknown, unsupported, available,
    // installed) and the two flags. They fix an order of precedence: downloading beats completed,
    // and completed beats the status. For example, Unsupported with both flags set gives
    // Downloading, with completed alone Installed, and with neither NoOnDevicePack. A new status
    // needs four more rows.
    struct Case {
        const char *fault;
        std::optional<Status> status;
        bool downloading;
        bool completed;
        S area;
        F forward;
    } cases[] = {
        {"unknown states still offer the install", std::nullopt, false, false, S::Loading, F::DownloadLaterAndDownload},
        {"an install hides every other state", std::nullopt, true, false, S::Downloading, F::GetStartedDisabled},
        {"a completed install counts as installed", std::nullopt, false, true, S::Installed, F::GetStarted},
        {"installing wins over completed", std::nullopt, true, true, S::Downloading, F::GetStartedDisabled},
        {"no pack exists: say so and let the user go on", Status::Unsupported, false, false, S::NoOnDevicePack,
         F::GetStarted},
        {"installing into a language without a pack", Status::Unsupported, true, false, S::Downloading,
         F::GetStartedDisabled},
        {"completed wins over unsupported", Status::Unsupported, false, true, S::Installed, F::GetStarted},
        {"unsupported while installing and completed", Status::Unsupported, true, true, S::Downloading,
         F::GetStartedDisabled},
        {"a pack to install", Status::Available, false, false, S::NotInstalled, F::DownloadLaterAndDownload},
        {"an install of an available pack", Status::Available, true, false, S::Downloading, F::GetStartedDisabled},
        {"completed though the states still say available", Status::Available, false, true, S::Installed,
         F::GetStarted},
        {"available, installing and completed", Status::Available, true, true, S::Downloading, F::GetStartedDisabled},
        {"an installed pack needs no install", Status::Installed, false, false, S::Installed, F::GetStarted},
        {"a second install of an installed pack", Status::Installed, true, false, S::Downloading,
         F::GetStartedDisabled},
        {"installed and completed", Status::Installed, false, true, S::Installed, F::GetStarted},
        {"installed, installing and completed", Status::Installed, true, true, S::Downloading, F::GetStartedDisabled},
    };
    for (const Case &c : cases) {
        const LanguageStepControls controls = languageStepControls(c.status, c.downloading, c.completed);
        EXPECT_STREQ(name(controls.status), name(c.area)) << c.fault;
        EXPECT_STREQ(name(controls.forward), name(c.forward)) << c.fault;
        // The same answer is reachable in two ways, through languageStepControls() and through
        // forwardControl() for the language step. Both are held to one expected value so that they
        // cannot drift apart.
        EXPECT_STREQ(name(forwardControl(kLanguageStep, c.status, c.downloading, c.completed)), name(c.forward))
            << c.fault;
    }
}

TEST(OnboardingRules, StepsPagesAndTheBackButton)
{
    EXPECT_EQ(startStep(false), kPermissionStep);
    EXPECT_EQ(startStep(true), kShortcutStep) << "capture already allowed: the permission step is skipped";

    // The forward texts assume an unknown pack state with nothing downloading or completed, which
    // on the language step offers the download. Step 3 lies past the last distinct page and still
    // gives the language page and its controls.
    const struct {
        int step;
        Page page;
        bool back;
        const char *forward;
    } cases[] = {
        {0, Page::Permission, false, "Next"},
        {1, Page::Shortcut, true, "Next"},
        {2, Page::Language, true, "Download Later + Download"},
        {3, Page::Language, true, "Download Later + Download"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pageFor(c.step), c.page) << c.step;
        EXPECT_EQ(showsBackButton(c.step), c.back) << c.step;
        EXPECT_STREQ(name(forwardControl(c.step, std::nullopt, false, false)), c.forward) << c.step;
    }
    // The same three arguments on the language step would give "Get Started (disabled)", so "Next"
    // shows that they are ignored here.
    EXPECT_STREQ(name(forwardControl(1, Status::Installed, true, true)), "Next")
        << "the pack state plays no part before the language step";
}

TEST(OnboardingRules, AutomaticLanguageLineNamesTheLanguageOrItsCode)
{
    // Languages with a known name are written in that language. "sv" has none here and appears as
    // its code, and an empty code leaves nothing after the arrow, with the trailing space kept.
    const std::pair<const char *, const char *> cases[] = {
        {"es", "English → Español"},
        {"zh-Hant", "English → 中文(繁體)"},
        {"ko", "English → 한국어"},
        {"sv", "English → sv"},
        {"", "English → "},
    };
    for (const auto &[code, line] : cases)
        EXPECT_EQ(automaticLanguageLine(QString::fromUtf8(code)), QString::fromUtf8(line)) << code;
}
