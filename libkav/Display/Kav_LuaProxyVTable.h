#ifndef Kav_LuaProxyVTable_H
#define Kav_LuaProxyVTable_H

struct lua_State;

namespace Kav
{

class DisplayObject;
class GroupObject;
class MLuaProxyOwner;
class String;

// The properties and methods of one class as Lua sees them: a stateless
// table with a getter, a setter and the table of the parent class. A derived
// table asks its parent's getter and setter directly for keys it does not own.
class LuaProxyVTable
{
	public:
		virtual ~LuaProxyVTable() {}

	public:
		// Pushes the value of key and returns how many values it pushed; 0 when
		// the key is not the table's. key is null for a key that is not a
		// string; forListing is true inside a "_properties" listing.
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const = 0;
		// True when the key was handled (stored or ignored); false lets the
		// proxy store the value in its own table.
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const;
		virtual const LuaProxyVTable& Parent() const;

		// The keys games read and write on many objects every frame (x, y,
		// rotation, xScale, yScale, alpha, isVisible), answered before the class
		// chain hashes the key: 0 / false when key is not one of them or the
		// table does not take this shortcut. key is not null.
		virtual int HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const { return 0; }
		virtual bool SetHotValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const { return false; }

	public:
		// Formats each listed key without a '#' as a JSON member into out,
		// separated by ", ".
		static void DumpProperties(const LuaProxyVTable& table, lua_State* L, const MLuaProxyOwner& object,
			const char* const keys[], int count, String& out);
		// A class's "_properties": its own members, then its base's listing on
		// the stack top, which the joined text replaces. Returns 1.
		static int JoinListing(lua_State* L, const String& own, bool isBraced);

	protected:
		// The end of a "_properties" listing: this table's listed keys, then
		// its parent's listing, joined (see JoinListing). Returns 1.
		int ListOwnThenParent(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing,
			const char* const keys[], int count, bool isBraced) const;
		bool DefaultSetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const;
		const LuaProxyVTable& RootParent() const { return *this; }
};

// The keys of every display object.
class LuaDisplayObjectProxyVTable : public LuaProxyVTable
{
	public:
		static const LuaDisplayObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		// Derived tables own none of these keys, so one answer serves them all.
		virtual int HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const override;
		virtual bool SetHotValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;

	public:
		// The listing "geometric part, DisplayObject part" that derived tables wrap.
		int PushProperties(lua_State* L, const LuaProxyVTable& table, const MLuaProxyOwner& object) const;

	protected:
		LuaDisplayObjectProxyVTable() {}
};

// Groups: numeric children, insert and remove.
class LuaGroupObjectProxyVTable : public LuaDisplayObjectProxyVTable
{
	public:
		static const LuaGroupObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;

	public:
		// group:insert and the canvas texture's draw.
		static int Insert(lua_State* L, GroupObject& parent);
		// Always pushes one value: the removed child's table, or nil.
		static int Remove(lua_State* L, GroupObject& parent, int index);

	protected:
		LuaGroupObjectProxyVTable() {}
		// The child at a numeric key (1-based); 0 when out of range.
		static int PushChild(lua_State* L, const GroupObject& group);
};

// Stages.
class LuaStageObjectProxyVTable : public LuaGroupObjectProxyVTable
{
	public:
		static const LuaStageObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaStageObjectProxyVTable() {}
};

// Shapes and rectangles: paints, blend mode and stroke widths.
class LuaShapeObjectProxyVTable : public LuaDisplayObjectProxyVTable
{
	public:
		static const LuaShapeObjectProxyVTable& Instance();

	public:
		// With the frequent keys: setFillColor, called by every colour
		// animation, without hashing.
		virtual int HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const override;
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaShapeObjectProxyVTable() {}
};

// Text objects: text, size, font and baseline offset; no setMask.
class LuaTextObjectProxyVTable : public LuaShapeObjectProxyVTable
{
	public:
		static const LuaTextObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaTextObjectProxyVTable() {}
};

// Embossed text: setText, setSize and setEmbossColor; reading setTextColor or
// setFillColor gives the emboss colours back to the fill colour.
class LuaEmbossedTextObjectProxyVTable : public LuaTextObjectProxyVTable
{
	public:
		static const LuaEmbossedTextObjectProxyVTable& Instance();

	public:
		// Reading setFillColor resets the emboss colours: it takes the long way.
		virtual int HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const override;
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaEmbossedTextObjectProxyVTable() {}
};

// Lines: stroke paint and width, appending points, per-vertex colours.
class LuaLineObjectProxyVTable : public LuaDisplayObjectProxyVTable
{
	public:
		static const LuaLineObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;

	protected:
		LuaLineObjectProxyVTable() {}
};

// Native views: the view's own keys, then the display-object keys, then
// getNativeProperty and setNativeProperty. The base class's table is its own
// parent; the five kinds share its getter and setter and differ only in
// identity, so code can check an object's kind.
class LuaPlatformDisplayObjectProxyVTable : public LuaDisplayObjectProxyVTable
{
	public:
		static const LuaPlatformDisplayObjectProxyVTable& Instance();

	public:
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override;
		virtual bool SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const override;
		virtual const LuaProxyVTable& Parent() const override;
		// A native view may answer any key itself first.
		virtual int HotValueForKey(lua_State*, const MLuaProxyOwner&, const char*) const override { return 0; }
		virtual bool SetHotValueForKey(lua_State*, MLuaProxyOwner&, const char*, int) const override { return false; }

	protected:
		LuaPlatformDisplayObjectProxyVTable() {}
};

#define KAV_NATIVE_PROXY_VTABLE(Name) \
	class Name : public LuaPlatformDisplayObjectProxyVTable \
	{ \
		public: \
			static const Name& Instance() \
			{ \
				static const Name sTable; \
				return sTable; \
			} \
			virtual const LuaProxyVTable& Parent() const override { return LuaDisplayObjectProxyVTable::Instance(); } \
\
		protected: \
			Name() {} \
	};

KAV_NATIVE_PROXY_VTABLE(LuaPlatformTextFieldObjectProxyVTable)
KAV_NATIVE_PROXY_VTABLE(LuaPlatformTextBoxObjectProxyVTable)
KAV_NATIVE_PROXY_VTABLE(LuaPlatformMapViewObjectProxyVTable)
KAV_NATIVE_PROXY_VTABLE(LuaPlatformWebViewObjectProxyVTable)
KAV_NATIVE_PROXY_VTABLE(LuaPlatformVideoObjectProxyVTable)

#undef KAV_NATIVE_PROXY_VTABLE

} // namespace Kav

#endif
