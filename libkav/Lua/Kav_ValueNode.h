#ifndef Kav_ValueNode_H
#define Kav_ValueNode_H

#include <stdint.h>
#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace Kav
{

// Typed value tree copied from a Lua table so that it can be kept, cloned and
// queried after the Lua call returns.
class ValueNode
{
	public:
		enum Type
		{
			kNumber = 0,
			kString,
			kDictionary,
			kArray,
			kInteger,
			kPointer,
			kBoolean,
		};

	public:
		ValueNode(Type type) :
			fType(type) {}
		virtual ~ValueNode() {}

		ValueNode(const ValueNode&) = delete;
		ValueNode& operator=(const ValueNode&) = delete;

	public:
		virtual const void* GetData() const = 0;
		virtual ValueNode* Clone() const = 0;

		int GetType() const { return fType; }

	private:
		int32_t fType;
};

class NumberNode : public ValueNode
{
	public:
		NumberNode(double value) :
			ValueNode(kNumber), fValue(value) {}

		virtual const void* GetData() const { return &fValue; }
		virtual ValueNode* Clone() const { return new NumberNode(fValue); }
		double GetValue() const { return fValue; }

	private:
		double fValue;
};

class StringNode : public ValueNode
{
	public:
		StringNode(const std::string& value) :
			ValueNode(kString), fValue(value) {}

		virtual const void* GetData() const { return &fValue; }
		virtual ValueNode* Clone() const { return new StringNode(fValue); }
		std::string GetValue() const { return fValue; }

	private:
		std::string fValue;
};

class IntegerNode : public ValueNode
{
	public:
		IntegerNode(int64_t value) :
			ValueNode(kInteger), fValue(value) {}

		virtual const void* GetData() const { return &fValue; }
		virtual ValueNode* Clone() const { return new IntegerNode(fValue); }
		int64_t GetValue() const { return fValue; }

	private:
		int64_t fValue;
};

// Holds a pointer it does not own.
class PointerNode : public ValueNode
{
	public:
		PointerNode(void* value) :
			ValueNode(kPointer), fValue(value) {}

		virtual const void* GetData() const { return fValue; }
		virtual ValueNode* Clone() const { return new PointerNode(fValue); }
		void* GetValue() const { return fValue; }

	private:
		void* fValue;
};

class BooleanNode : public ValueNode
{
	public:
		BooleanNode(bool value) :
			ValueNode(kBoolean), fValue(value) {}

		virtual const void* GetData() const { return &fValue; }
		virtual ValueNode* Clone() const { return new BooleanNode(fValue); }
		bool GetValue() const { return fValue; }

	private:
		bool fValue;
};

// Owns its children (a child may be null); keys in ascending byte order.
class DictionaryNode : public ValueNode
{
	public:
		typedef std::map<std::string, ValueNode*> Map;

	public:
		DictionaryNode() :
			ValueNode(kDictionary) {}
		// Copies the Lua table at index; the stack is left as it was.
		DictionaryNode(lua_State* L, int index);
		virtual ~DictionaryNode();

	public:
		virtual const void* GetData() const { return &fValues; }
		virtual ValueNode* Clone() const;

		// A missing key is inserted with a null child.
		ValueNode* GetValue(const std::string& key);
		// Replaces an existing child without deleting it.
		void SetValue(const std::string& key, ValueNode* node);
		std::vector<std::string> GetKeys() const;

	private:
		void Read(lua_State* L, int index, std::vector<const void*>& path);
		static ValueNode* NewNode(lua_State* L, int index, const std::string& key, std::vector<const void*>& path);

	private:
		Map fValues;
};

// Owns its children (a child may be null).
class ArrayNode : public ValueNode
{
	public:
		ArrayNode() :
			ValueNode(kArray) {}
		virtual ~ArrayNode();

	public:
		virtual const void* GetData() const { return &fValues; }
		virtual ValueNode* Clone() const;

		void Append(ValueNode* node) { fValues.push_back(node); }
		ValueNode* GetValue(size_t index) const { return fValues[index]; }
		size_t Length() const { return fValues.size(); }

	private:
		std::vector<ValueNode*> fValues;
};

} // namespace Kav

#endif
