-- A catalogue that scripts the store's failures: product requests fail,
-- restores fail, purchases are not allowed.
local store = require("store")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(store.target == "apple" and store.availableStores.apple, "the catalogue names the target")
local list, restored = nil, {}
store.init("apple", function(event)
	local t = event.transaction
	restored[#restored + 1] = { state = t.state, errorType = t.errorType, errorString = t.errorString, identifier = t.identifier }
	store.finishTransaction(t)
	store.finishTransaction(t)
end)
check(store.canMakePurchases == false, "purchases are not allowed")
-- A listener table without a productList function is no listener.
store.loadProducts("p", function() check(false, "a string is no identifiers table") end)
store.loadProducts({ "p" }, { productList = function(self, event) list = event end })
store.restore()

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 3 then
		check(list and list.isError == true and #list.products == 0 and #list.invalidProducts == 0, "a failed request")
		check(#restored == 1, "one restore failure")
		local t = restored[1] or {}
		check(t.state == "failed" and t.errorType == "restoreFailed" and t.errorString == "The store cannot be reached.", "the restore failure's fields")
		check(t.identifier == nil, "a restore failure has no transaction identifier")
	elseif event.frame == 4 then
		check.done()
	end
end)
