// Resize and flop (being written).
#include "TImage.h"

int TImage::Resize(unsigned, unsigned, TFILTER) { return 0; }
int TImage::Resize(float, float, TFILTER) { return 0; }
int TImage::ResizeNN(unsigned, unsigned) { return 0; }
int TImage::Flop() { return 0; }
