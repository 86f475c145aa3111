#include "AboutBox.h"

#include "Messages.h"

platform::ui::AboutContent AboutBox::Content()
{
    using namespace messages;
    // A mail link that no program can open falls back to the website.
    return platform::ui::AboutContent{
        kAboutCaption,
        kAboutVersion,
        kAboutSecondLine,
        kAboutLaunch,
        kContactsGroup,
        {{kWebsiteCaption, kWebsiteAddress, ""},
         {kHelpCaption, kHelpAddress, ""},
         {kFeedbackCaption, kFeedbackAddress, kWebsiteAddress},
         {kSupportCaption, kSupportAddress, kWebsiteAddress}},
    };
}

void AboutBox::Show()
{
    platform::ui::ShowAbout(Content());
}
