/*
 * Numbers each new picture object from a shared counter, the first getting 1.
 */
#include "picture.h"

#include <atomic>

namespace morvik {

namespace {
std::int32_t nextHandle()
{
    static std::atomic<std::int32_t> counter{0};
    return ++counter;
}
}  // namespace

Picture::Object::Object() : handle(nextHandle()) {}

}  // namespace morvik
