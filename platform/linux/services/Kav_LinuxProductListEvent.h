#ifndef Kav_LinuxProductListEvent_H
#define Kav_LinuxProductListEvent_H

#include "Kav_ServiceEvent.h"

#include <string>
#include <vector>

namespace Kav
{

// The stand-in store's "productList": the products, then invalidProducts (the
// identifiers the catalogue does not sell) and, for a failed request, isError.
class LinuxProductListEvent : public ProductListEvent
{
	public:
		// Takes ownership of products; null for a failed request.
		LinuxProductListEvent(MEventProductList* products, const std::vector<std::string>& invalidProducts);

	public:
		virtual int Push(lua_State* L) const override;

	private:
		std::vector<std::string> fInvalidProducts;
};

} // namespace Kav

#endif
