// For desktop tests that draw: a hidden SDL window with an OpenGL 3.3 core context (depth
// 24, stencil 8), current while the object lives, and an offscreen framebuffer of the same
// size with the same buffers, bound at construction, so that what is drawn can be read back
// whether or not the display shows the window. The tests run on a virtual display with
// Mesa's software renderer (see tests/CMakeLists.txt).
//
//   GlTestContext gl(320, 240);
//   ASSERT_TRUE(gl.ok()) << gl.error();
//   ... draw ...
//   GlTestContext::Pixel p = gl.ReadPixel(160, 120);
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dz::test {

class GlTestContext {
 public:
  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
  };

  explicit GlTestContext(int width = 320, int height = 240) : width_(width), height_(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("SDL video: ") + SDL_GetError();
      return;
    }
    videoStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
      error_ = std::string("SDL window: ") + SDL_GetError();
      return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error_ = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
      return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    MakeOffscreenTarget();
  }

  ~GlTestContext() {
    if (context_) {
      if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
      if (renderbuffers_[0]) glDeleteRenderbuffers(2, renderbuffers_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Window* window() const { return window_; }

  // Draw and read the offscreen framebuffer (the default after construction), or the
  // window's own.
  void BindOffscreen() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
  void BindWindow() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

  // The pixel at (x, y), origin bottom left, of the bound framebuffer.
  Pixel ReadPixel(int x, int y) const {
    Pixel p;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
  }
  // Every pixel, rows bottom to top.
  std::vector<Pixel> ReadAll() const {
    std::vector<Pixel> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

 private:
  void MakeOffscreenTarget() {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error_ = "the offscreen framebuffer is incomplete";
    }
  }

  int width_ = 0, height_ = 0;
  std::string error_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint renderbuffers_[2] = {0, 0};
};

}  // namespace dz::test
