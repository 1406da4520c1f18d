#ifndef Kav_ImageSheet_H
#define Kav_ImageSheet_H

#include "Kav_Allocator.h"
#include "Kav_CountedPtr.h"
#include "Kav_PtrArray.h"
#include "Kav_SharedPtr.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class ImageFrame;
class TextureResource;

// One texture cut into numbered frames (frame 1 of Lua is index 0). Lua
// holds it as an "ImageSheet" userdata; paints and sprites that show its
// frames share it through the same counted pointer.
class ImageSheet
{
	public:
		typedef CountedPtr<ImageSheet> Ref;

		static const char kMetatableName[];

		// One frame of the older sprite-sheet list form.
		struct SpriteSheetFrame
		{
				int32_t colorRectX;
				int32_t colorRectY;
				int32_t sourceWidth;
				int32_t sourceHeight;
				int32_t textureX;
				int32_t textureY;
				int32_t textureWidth;
				int32_t textureHeight;
				bool trimmed;
				bool rotated;
		};

	public:
		// Cuts the texture as the options table at optionsIndex says; raises the
		// Lua errors of bad options (nothing leaks: the sheet is freed on the way).
		static ImageSheet* New(lua_State* L, Kav_Allocator* allocator, int optionsIndex,
			const SharedPtr<TextureResource>& texture, bool sampleInside);

		// Registers the "ImageSheet" metatable.
		static void InitializeMetatable(lua_State* L);
		// Pushes a userdata that holds one more reference to the sheet.
		static void PushUserdata(lua_State* L, const Ref& sheet);
		// The sheet of an "ImageSheet" argument; a Lua error otherwise, and for
		// a sheet whose userdata a game finalized itself.
		static const Ref& CheckUserdata(lua_State* L, int index);
		// Reads the frame table on the top of the stack into record; fields whose
		// table is missing keep their values. The stack is left as found.
		static void ReadSpriteSheetFrame(lua_State* L, SpriteSheetFrame& record);

	public:
		ImageSheet(Kav_Allocator* allocator, const SharedPtr<TextureResource>& texture);
		~ImageSheet();

		ImageSheet(const ImageSheet&) = delete;
		ImageSheet& operator=(const ImageSheet&) = delete;

	public:
		int GetNumFrames() const { return fFrames.Length(); }
		// Null outside 0 .. GetNumFrames() - 1.
		const ImageFrame* GetFrame(int index) const;
		// Takes ownership.
		void AddFrame(ImageFrame* frame) { fFrames.Append(frame); }

		const SharedPtr<TextureResource>& GetTextureResource() const { return fTexture; }
		// The texture's size in pixels; 0 without a texture.
		int GetTextureWidth() const;
		int GetTextureHeight() const;

	private:
		void ReadGrid(lua_State* L, int optionsIndex, int numFrames, bool sampleInside);
		void ReadFrameList(lua_State* L, int listIndex, bool sampleInside);
		void ReadSpriteSheetFrameList(lua_State* L, int listIndex, bool sampleInside);

	private:
		SharedPtr<TextureResource> fTexture;
		PtrArray<ImageFrame> fFrames;
		float fScaleX;
		float fScaleY;
		// The size the grid is checked against: the sheet content size when
		// given, else the texture's.
		int fContentWidth;
		int fContentHeight;
};

} // namespace Kav

#endif
