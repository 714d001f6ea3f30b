#pragma once

namespace tarmac::testing {

// C++ heap allocations made by this process so far (the GL tests replace operator new).
long allocations();

} // namespace tarmac::testing
