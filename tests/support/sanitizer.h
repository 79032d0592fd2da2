// TARVO_ADDRESS_SANITIZER is defined in a build with AddressSanitizer (gcc says so with
// __SANITIZE_ADDRESS__, clang with __has_feature): tests that limit the address space skip
// there, as the sanitizer's shadow memory needs more than the limits leave.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TARVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_ADDRESS_SANITIZER 1
#endif
#endif
