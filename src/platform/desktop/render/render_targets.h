// The scene renderer's offscreen targets. Each is empty until its first Resize, which needs
// a current context; owned objects go with their owner, before the context does.
#pragma once

#include "platform/desktop/render/gl_objects.h"

namespace dz::desktop {

// A colour texture with a depth and stencil buffer: the world drawn at a size of its own
// (smaller than the window's on a slow machine), then stretched onto the window's.
class ColourTarget {
 public:
  // (Re)makes the buffers when the size changes, leaving them bound; false when the driver
  // refuses them.
  bool Resize(int width, int height);
  void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id()); }
  // Stretches the colour onto `destination` (a framebuffer name, 0 the window's), filtered.
  void BlitTo(GLuint destination, int width, int height) const;
  GLuint texture() const { return colour_.id(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GlFramebuffer framebuffer_;
  GlTexture colour_;
  GlTexture depthStencil_;
  int width_ = 0, height_ = 0;
};

// A square depth texture that compares on lookup (sampler2DShadow) with linear filtering, so
// that every lookup already blends four texels' answers.
class ShadowMapTarget {
 public:
  bool Resize(int size);
  void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id()); }
  GLuint texture() const { return depth_.id(); }
  int size() const { return size_; }

 private:
  GlFramebuffer framebuffer_;
  GlTexture depth_;
  int size_ = 0;
};

}  // namespace dz::desktop
