/*
 * Declares the abstract form of a product list: a concrete list implements the count and one
 * getter per field, and GetProduct gathers those fields into a single Product.
 */
#ifndef Kav_PlatformStoreProductList_H
#define Kav_PlatformStoreProductList_H

#include "Kav_EventSources.h"

namespace Kav
{

// A store's answer to one product request, owned by its "productList" event.
class PlatformStoreProductList : public MEventProductList
{
	public:
		virtual int GetCount() const override = 0;
		virtual const char* GetTitle(int index) const = 0;
		virtual const char* GetDescription(int index) const = 0;
		virtual const char* GetProductIdentifier(int index) const = 0;
		virtual double GetPrice(int index) const = 0;
		virtual const char* GetLocalizedPrice(int index) const = 0;
		virtual const char* GetPriceLocale(int index) const = 0;
		virtual const char* GetPriceCurrencyCode(int index) const = 0;

	public:
		// Hands index unchecked to the getters, so it must be one they accept.
		virtual void GetProduct(int index, Product& result) const override;
};

} // namespace Kav

#endif
