#include "AboutBox.h"

#include "Messages.h"
#include "UserInterface.h"

std::string AboutBox::VersionText()
{
    return "Strobix Version 2.0";
}

std::string AboutBox::Text()
{
    return VersionText() + "\n"
           "Strobix can be launched by Right-click on image files in Windows File Explorer.\n"
           "Contacts\n"
           "Please visit our website for more information and updates: https://strobix.example/\n"
           "Online help and tips for using Strobix: https://strobix.example/help\n"
           "Your anonymous feedback is highly appreciated and will be kept confidential: mailto:feedback@strobix.example\n"
           "Bug reports and supports for using Strobix: mailto:support@strobix.example";
}

void AboutBox::Show()
{
    platform::ui::MessageBox(Text(), messages::kAboutCaption, platform::ui::Buttons::Ok, platform::ui::Icon::Information);
}
