/*
 * Holds the products that answer one request and hands out their fields by index. The list has its
 * own copies, so it does not depend on the vector it was built from. An index must lie between 0
 * and GetCount() - 1, because the getters use it directly.
 */
#ifndef Kav_LinuxStoreProductList_H
#define Kav_LinuxStoreProductList_H

#include "Kav_PlatformStoreProductList.h"

#include <string>
#include <vector>

namespace Kav
{

// The products of one request to the stand-in store, copied from its catalogue.
class LinuxStoreProductList : public PlatformStoreProductList
{
	public:
		struct Product
		{
				// A double has no initial value of its own, unlike the strings, which start empty.
				Product() :
					price(0.0) {}

				std::string productIdentifier;
				std::string title;
				std::string description;
				double price;
				std::string localizedPrice;
				std::string priceLocale;
				std::string priceCurrencyCode;
		};

	public:
		LinuxStoreProductList(const std::vector<Product>& products) :
			fProducts(products) {}

	public:
		virtual int GetCount() const override { return (int)fProducts.size(); }
		// The pointer refers to text inside fProducts, so it is valid only while this list exists.
		virtual const char* GetTitle(int index) const override { return fProducts[index].title.c_str(); }
		virtual const char* GetDescription(int index) const override { return fProducts[index].description.c_str(); }
		virtual const char* GetProductIdentifier(int index) const override { return fProducts[index].productIdentifier.c_str(); }
		virtual double GetPrice(int index) const override { return fProducts[index].price; }
		virtual const char* GetLocalizedPrice(int index) const override { return fProducts[index].localizedPrice.c_str(); }
		virtual const char* GetPriceLocale(int index) const override { return fProducts[index].priceLocale.c_str(); }
		virtual const char* GetPriceCurrencyCode(int index) const override { return fProducts[index].priceCurrencyCode.c_str(); }

	private:
		std::vector<Product> fProducts;
};

} // namespace Kav

#endif
