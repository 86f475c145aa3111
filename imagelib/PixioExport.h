#pragma once
// Export marker of the shared library pixio. The build hides every symbol by
// default; the image classes, their records and the free functions of the
// library carry PIXIO_API so that programs linking against pixio see them
// (with their virtual tables and type information).
#if defined(__GNUC__)
#define PIXIO_API __attribute__((visibility("default")))
#else
#define PIXIO_API
#endif
