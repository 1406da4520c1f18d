/*
 * Owns a GL frame buffer name, kept in the resource's name handle, and attaches a texture to it as
 * the color buffer. Create makes the name and hands over to Update, which can run again to attach
 * another texture.
 */
#include "Kav_GLFrameBufferObject.h"

#include "Kav_FrameBufferObject.h"
#include "Kav_GL.h"
#include "Kav_GLTexture.h"
#include "Kav_Texture.h"

namespace Kav
{

void
GLFrameBufferObject::Create(CPUResource* resource)
{
	GLuint name = 0;
	glGenFramebuffers(1, &name);
	// Stored before Update, which binds the frame buffer by this name.
	SetNameHandle(NameToHandle(name));
	Update(resource);
}

// The texture's GL object exists already: the renderer queues the texture
// before its frame buffer.
void
GLFrameBufferObject::Update(CPUResource* resource)
{
	FrameBufferObject* fbo = static_cast<FrameBufferObject*>(resource);
	// The binding found here is restored at the end, so an update does not redirect later drawing.
	GLint previous = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

	glBindFramebuffer(GL_FRAMEBUFFER, GetName());
	Texture* texture = fbo->GetTexture();
	GLTexture* glTexture = texture ? static_cast<GLTexture*>(texture->GetGPUResource()) : NULL;
	// Name 0 detaches whatever was attached.
	GLuint textureName = glTexture ? glTexture->GetName() : 0;
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
	glCheckFramebufferStatus(GL_FRAMEBUFFER);

	glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void
GLFrameBufferObject::Destroy()
{
	GLuint name = GetName();
	// The name is zeroed after deletion, so a second Destroy does nothing.
	if (name)
	{
		glDeleteFramebuffers(1, &name);
		SetNameHandle(NameToHandle(0));
	}
}

void
GLFrameBufferObject::Bind()
{
	glBindFramebuffer(GL_FRAMEBUFFER, GetName());
}

unsigned int
GLFrameBufferObject::GetName() const
{
	return HandleToName(GetNameHandle());
}

unsigned int
GLFrameBufferObject::GetTextureName() const
{
	// Asks about the frame buffer bound at the moment, so Bind has to come first.
	GLint name = 0;
	glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
	return name;
}

} // namespace Kav
