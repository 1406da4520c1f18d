/*
 * Gives drawing a texture as its target, through a frame buffer with one colour attachment. The
 * constructor makes the GL objects, so it needs a current context; if that fails both names are
 * zero again, which HasTexture reports. Drawing goes to the surface only after SetCurrent.
 */
#include "Kav_OffscreenSurface.h"

#include "Kav_GL.h"
#include "Kav_Math.h"

namespace Kav
{

OffscreenSurface::OffscreenSurface(const PlatformSurface& parent) :
	PlatformSurface(),
	fWidth(parent.Width()),
	fHeight(parent.Height()),
	fFramebuffer(0),
	fTexture(0)
{
	if (fWidth > kMaxSide || fHeight > kMaxSide)
	{
		return;
	}
	CreateFramebuffer();
}

OffscreenSurface::~OffscreenSurface()
{
	DeleteObjects();
}

// Leaves the frame-buffer binding as it found it.
void
OffscreenSurface::CreateFramebuffer()
{
	GLint previous = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

	glGenFramebuffers(1, &fFramebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, fFramebuffer);
	glGenTextures(1, &fTexture);
	glBindTexture(GL_TEXTURE_2D, fTexture);
	// Makes storage without texels. A parent of 320 by 480 gets a texture of 512 by 512, while
	// Width and Height still report 320 and 480.
	glTexImage2D(
		GL_TEXTURE_2D, 0, GL_RGBA, Kav_NextPowerOf2(fWidth), Kav_NextPowerOf2(fHeight),
		0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fTexture, 0);
	GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

	glBindTexture(GL_TEXTURE_2D, 0);
	glBindFramebuffer(GL_FRAMEBUFFER, previous);

	// A frame buffer that cannot be drawn into is no surface at all.
	if (status != GL_FRAMEBUFFER_COMPLETE)
	{
		DeleteObjects();
	}
}

void
OffscreenSurface::DeleteObjects()
{
	if (fTexture)
	{
		glDeleteTextures(1, &fTexture);
	}
	if (fFramebuffer)
	{
		glDeleteFramebuffers(1, &fFramebuffer);
	}
	// Zeroed so that the destructor does not delete them again after a failed check.
	fTexture = 0;
	fFramebuffer = 0;
}

void
OffscreenSurface::SetCurrent()
{
	glBindFramebuffer(GL_FRAMEBUFFER, fFramebuffer);
}

void
OffscreenSurface::Flush()
{
}

} // namespace Kav
