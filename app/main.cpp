/*
 * Starts the application with the arguments after the program name and returns its exit status.
 */
#include "StrobixApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    StrobixApp app;
    return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
