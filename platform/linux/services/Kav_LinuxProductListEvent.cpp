/*
 * Builds the event: the base class gets the products, the identifiers are copied.
 */
#include "Kav_LinuxProductListEvent.h"

namespace Kav
{

LinuxProductListEvent::LinuxProductListEvent(MEventProductList* products, const std::vector<std::string>& invalidProducts) :
	ProductListEvent(products),
	fInvalidProducts(invalidProducts)
{
}

} // namespace Kav
