/*
 * Splits an effect's full name into category and name, and turns categories into text and back.
 * Parsing and printing share one table of texts.
 */
#include "Kav_ShaderName.h"

#include <string.h>

namespace Kav
{

// Indexed by Category, so the order must follow the enum.
static const char* const kCategoryNames[ShaderName::kNumCategories] = {
	"default",
	"filter",
	"composite",
	"generator",
};

ShaderName::ShaderName(const char* fullName) :
	fCategory(kCategoryDefault),
	fName()
{
	const char* dot = fullName ? strchr(fullName, '.') : NULL;
	if (!dot)
	{
		return;
	}
	fCategory = CategoryForString(std::string(fullName, dot - fullName).c_str());
	// "filter.my.blur" gives category filter and name "my.blur"; an unknown prefix gives category
	// default but still keeps the name.
	fName = dot + 1;
}

ShaderName::ShaderName(Category category, const char* name) :
	fCategory(category),
	fName()
{
	if (category != kCategoryDefault && name)
	{
		fName = name;
	}
}

bool
ShaderName::operator==(const ShaderName& other) const
{
	return fCategory == other.fCategory && fName == other.fName;
}

const char*
ShaderName::StringForCategory(Category category)
{
	if (category < kCategoryDefault || category >= kNumCategories)
	{
		return NULL;
	}
	return kCategoryNames[category];
}

ShaderName::Category
ShaderName::CategoryForString(const char* name)
{
	if (!name)
	{
		return kCategoryDefault;
	}
	// Starts after default, because that text falls through to the same result.
	for (int i = kCategoryFilter; i < kNumCategories; ++i)
	{
		if (0 == strcmp(name, kCategoryNames[i]))
		{
			return static_cast<Category>(i);
		}
	}
	return kCategoryDefault;
}

} // namespace Kav
