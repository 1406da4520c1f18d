-- The stand-in store driven by the game's catalogue: products, purchases
-- with quantities, scripted cancellations and failures, and restores.
local store = require("store")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(store.target == "linux", "the catalogue's store is the target")
check(system.getInfo("targetAppStore") == "linux", "getInfo agrees")
check(store.availableStores.linux == true, "the store is available")
check(store.isActive == false, "no store before init")

local transactions = {}
local function onTransaction(event)
	check(event.name == "storeTransaction", "a storeTransaction event")
	local t = event.transaction
	transactions[#transactions + 1] = {
		state = t.state, errorType = t.errorType, productIdentifier = t.productIdentifier, quantity = t.quantity,
		identifier = t.identifier, date = t.date, receipt = t.receipt, signature = t.signature,
		originalIdentifier = t.originalIdentifier, errorString = t.errorString,
	}
	store.finishTransaction(t)
end

store.init("nowhere", onTransaction)
check(store.isActive == false, "an unknown store name makes no store")
-- A table listener is called through its storeTransaction method.
store.init({ storeTransaction = function(self, event) onTransaction(event) end })
check(store.isActive == true, "init makes the store active")
check(store.canLoadProducts == true and store.canMakePurchases == true, "it can load and sell")

-- Only products a request has answered can be bought.
store.purchase("p")

local products
store.loadProducts({ "p", "c", "f", "d", "owned", "nope", 5 }, function(event)
	products = event
	store.purchase({ "p", "p", "p", "c", { productIdentifier = "f" }, "d" })
end)

local function find(state, id)
	for _, t in ipairs(transactions) do
		if t.state == state and t.productIdentifier == id then return t end
	end
end

local step = 0
Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 4 then
		-- The first purchases have come.
		check(products ~= nil and products.name == "productList", "the product list came")
		check(#products.products == 5, "five products")
		local p = products.products[1]
		check(p.productIdentifier == "p" and p.title == "Coins" and p.description == "A pile of coins" and p.price == 0.99
			and p.localizedPrice == "$0.99" and p.priceLocale == "en_US@currency=USD" and p.priceCurrencyCode == "USD", "product fields")
		check(#products.invalidProducts == 2 and products.invalidProducts[1] == "nope" and products.invalidProducts[2] == "5", "invalid products")
		check(products.isError == nil, "not an error")

		check(#transactions == 3, "three transactions: " .. #transactions)
		local bought = find("purchased", "p")
		check(bought and bought.quantity == 3, "three p are one payment with quantity 3")
		check(bought and bought.errorType == "none" and bought.receipt ~= nil and bought.identifier ~= nil and bought.date ~= nil, "a purchase's fields")
		check(bought and bought.signature == nil and bought.originalIdentifier == nil, "fields a purchase has not")
		local cancelled = find("cancelled", "c")
		check(cancelled and cancelled.errorType == "cancelled" and cancelled.errorString ~= nil, "a user cancel is cancelled")
		local failure = find("failed", "f")
		check(failure and failure.errorType == "unknown", "a failure is failed")
		check(find("purchased", "d") == nil, "a deferred payment reports nothing")

		-- The next outcome of c is a purchase.
		store.purchase("c")
	elseif event.frame == 6 then
		check(find("purchased", "c") ~= nil, "the second payment of c goes through")
		transactions = {}
		store.restore()
	elseif event.frame == 8 then
		check(#transactions == 3, "restore replays three purchases: " .. #transactions)
		local owned = find("restored", "owned")
		local p = find("restored", "p")
		check(owned and p and find("restored", "c"), "what was owned and what was bought")
		check(p and p.originalIdentifier ~= nil and p.originalIdentifier ~= p.identifier and p.quantity == 3, "a restore names its original")
	elseif event.frame == 10 then
		check.done()
	end
end)
