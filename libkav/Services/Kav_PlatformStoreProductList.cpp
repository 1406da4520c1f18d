/*
 * Fills one Product by asking the list's own getters field by field, so a concrete list supplies
 * data without building the record itself.
 */
#include "Kav_PlatformStoreProductList.h"

namespace Kav
{

void
PlatformStoreProductList::GetProduct(int index, Product& result) const
{
	result.fTitle = GetTitle(index);
	result.fDescription = GetDescription(index);
	result.fPrice = GetPrice(index);
	result.fLocalizedPrice = GetLocalizedPrice(index);
	result.fProductIdentifier = GetProductIdentifier(index);
	result.fPriceLocale = GetPriceLocale(index);
	result.fPriceCurrencyCode = GetPriceCurrencyCode(index);
}

} // namespace Kav
