#pragma once
// The commands of the pixio tool. Each returns the process exit status.
namespace pixio::tool {

int Info(int count, char** files, bool numbers);
int Convert(const char* input, const char* output);

}  // namespace pixio::tool
