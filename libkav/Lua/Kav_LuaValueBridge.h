#ifndef Kav_LuaValueBridge_H
#define Kav_LuaValueBridge_H

#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace Kav
{

// A platform value that a Lua value converts to and from: what plugins and
// native views exchange with Lua through the exported bridge functions.
struct BridgeValue
{
		enum Type
		{
			kBoolean,
			kNumber,
			kString,
			kArray,
			kDictionary,
			kData
		};

		explicit BridgeValue(Type type_) :
			type(type_), number(0.0) {}
		~BridgeValue();

		BridgeValue(const BridgeValue&) = delete;
		BridgeValue& operator=(const BridgeValue&) = delete;

		Type type;
		double number;
		// The text of a string, the bytes of data.
		std::string text;
		// Array elements, owned.
		std::vector<BridgeValue*> elements;
		// Dictionary entries: key (a string or number value) and value, owned.
		std::vector<std::pair<BridgeValue*, BridgeValue*>> entries;
};

// Lua values to platform values and back.
class LuaValueBridge
{
	public:
		// Boolean, number and string as such; a table with filename and
		// baseDir the file's bytes (null when unreadable); any other table a
		// dictionary. Null for nil, functions, userdata and threads.
		static BridgeValue* ToValue(lua_State* L, int index);
		// The table at the absolute index as a dictionary: every pair whose key
		// and value convert. A sequence is a dictionary keyed by numbers.
		// Null for an index below 1 or a value that is no table.
		static BridgeValue* ToDictionary(lua_State* L, int index);
		// Pushes the value: strings, booleans, numbers; arrays as sequences;
		// dictionaries as tables keyed by their keys' text. Returns 1, or 0
		// with nothing pushed for null or data, and for an array one of whose
		// elements could not be pushed (that table is still left out).
		static int PushValue(lua_State* L, const BridgeValue* value);
};

} // namespace Kav

#endif
