#include "platform/desktop/linux/screen_capture.h"

#include <utility>

namespace desktop::linux_impl {
namespace {

class NoneHad : public ScreenCapture {
 public:
  explicit NoneHad(std::string reason) : reason_(std::move(reason)) {}
  image::Picture Take(unsigned long) override {
    image::Picture none;
    none.unavailable = reason_;
    return none;
  }

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<ScreenCapture> NoPictures(std::string reason) { return std::make_unique<NoneHad>(std::move(reason)); }

}  // namespace desktop::linux_impl
