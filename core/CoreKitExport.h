#pragma once
// Export marker of the shared library corekit. The build hides every symbol
// by default; the public classes and free functions carry COREKIT_API so
// that they (with their virtual tables and type information) are visible to
// programs that link against the library.
#if defined(__GNUC__)
#define COREKIT_API __attribute__((visibility("default")))
#else
#define COREKIT_API
#endif
