/*
 * Gives each framebuffer its textures and allocates their storage again under the same names when
 * the size changes. Resize comes before Bind, drawing and sampling, and its result tells whether
 * the driver accepts the attachments. BlitTo then copies the colour out and leaves the destination
 * bound.
 */
#include "platform/desktop/render/render_targets.h"

namespace dz::desktop {
namespace {

// Acts on the texture bound to GL_TEXTURE_2D. The default minifying filter expects mipmaps, which
// these textures lack, so without this they could not be sampled.
void SetClampedFilter(GLenum filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Asks about the bound framebuffer, so Bind must come first.
bool IsComplete() {
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

bool ColourTarget::Resize(int width, int height) {
  // An unchanged size returns without touching any binding, so the caller still needs Bind.
  if (width == width_ && height == height_ && framebuffer_.id() != 0) return true;
  if (framebuffer_.id() == 0) {
    framebuffer_.Create();
    colour_.Create();
    depthStencil_.Create();
  }
  glBindTexture(GL_TEXTURE_2D, colour_.id());
  // A null pointer allocates without filling: the contents are undefined until cleared or drawn.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetClampedFilter(GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, depthStencil_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
               GL_UNSIGNED_INT_24_8, nullptr);
  SetClampedFilter(GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  Bind();
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.id(), 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                         depthStencil_.id(), 0);
  width_ = width;
  height_ = height;
  return IsComplete();
}

void ColourTarget::BlitTo(GLuint destination, int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
  // At equal sizes pixels map one to one and need no blending.
  const bool isSameSize = width == width_ && height == height_;
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    isSameSize ? GL_NEAREST : GL_LINEAR);
  // Joins the read and draw bindings again, so later drawing lands on the destination.
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

bool ShadowMapTarget::Resize(int size) {
  if (size == size_ && framebuffer_.id() != 0) return true;
  if (framebuffer_.id() == 0) {
    framebuffer_.Create();
    depth_.Create();
  }
  glBindTexture(GL_TEXTURE_2D, depth_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  SetClampedFilter(GL_LINEAR);
  // A lookup now returns the outcome of a comparison instead of a depth: 1 where the reference is
  // at most the stored depth, 0 where something nearer was drawn.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  Bind();
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.id(), 0);
  // There is no colour attachment to write or read. Both settings belong to the bound framebuffer,
  // so they follow Bind.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  size_ = size;
  return IsComplete();
}

}  // namespace dz::desktop
