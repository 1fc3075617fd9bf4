#pragma once

#include <cstdint>
#include <memory>

namespace morvik {

// A reference to a picture object. Boxes share picture objects: assigning a Picture hands over the
// same object, never a copy. Every object has a handle of its own, never 0; the absence of a
// picture (a default Picture) has the handle 0. Two boxes show the same picture exactly when the
// handles are equal. The rules see nothing but handles: whoever makes a picture keeps its pixels
// in an object derived from Picture::Object.
class Picture {
public:
    struct Object {
        Object();
        virtual ~Object() = default;
        const std::int32_t handle;
    };

    Picture() = default;
    explicit Picture(std::shared_ptr<const Object> object) : object_(std::move(object)) {}

    std::int32_t handle() const { return object_ ? object_->handle : 0; }
    bool isNull() const { return !object_; }
    // The maker's object, or null for the absence of a picture.
    const Object *object() const { return object_.get(); }

    friend bool operator==(const Picture &a, const Picture &b) { return a.handle() == b.handle(); }

private:
    std::shared_ptr<const Object> object_;
};

}  // namespace morvik
