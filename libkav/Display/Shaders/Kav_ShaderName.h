#ifndef Kav_ShaderName_H
#define Kav_ShaderName_H

#include <string>

namespace Kav
{

// An effect's full name: its category, a dot and its name ("filter.blur").
// The name may hold further dots (a custom effect's group and name).
class ShaderName
{
	public:
		enum Category
		{
			kCategoryDefault = 0,
			kCategoryFilter,
			kCategoryComposite,
			kCategoryGenerator,

			kNumCategories
		};

	public:
		// Split at the first dot; without a dot, category default and no name.
		explicit ShaderName(const char* fullName);
		// The name is kept only for categories other than default.
		ShaderName(Category category, const char* name);

	public:
		Category GetCategory() const { return fCategory; }
		const char* GetName() const { return fName.c_str(); }

		bool operator==(const ShaderName& other) const;
		bool operator!=(const ShaderName& other) const { return !(*this == other); }

	public:
		// Null for an index outside the categories.
		static const char* StringForCategory(Category category);
		// Unknown and null texts give the default category.
		static Category CategoryForString(const char* name);

	private:
		Category fCategory;
		std::string fName;
};

} // namespace Kav

#endif
