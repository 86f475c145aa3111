#pragma once
// Which version of the imaging kernels runs: the plain scalar one, which
// always exists, or the vector one, where the processor can run it.

namespace platform::imaging {

enum class KernelSet { Scalar, Vector };

// True when this build has vector kernels and the processor runs them.
bool VectorKernelsAvailable();

// Picked once, on first use, for the whole run: Vector where available,
// unless the environment variable STROBIX_SCALAR is set to anything but ""
// or "0", which forces Scalar.
KernelSet ChosenKernelSet();

}  // namespace platform::imaging
