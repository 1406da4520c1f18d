-- A game without a store catalogue: Linux has no store, so the store library
-- answers "none" and every call warns instead of failing.
local store = require("store")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(store.target == "none", "the target is none")
check(system.getInfo("targetAppStore") == "none", "getInfo agrees")
check(next(store.availableStores) == nil, "no store is available")
check(store.init(function() end) == nil, "init does nothing, silently")
check(store.isActive == false, "no store is active")
check(store.canMakePurchases == false, "nothing can be bought")
check(store.canLoadProducts == false, "nothing can be loaded")
check(select("#", store.purchase(5)) == 0, "purchase warns and returns nothing")
store.loadProducts({ "p" }, function() check(false, "no product list comes") end)
store.restore()
check(store.other == nil, "other keys are nil")
check(pcall(store.finishTransaction, {}), "finishTransaction only warns")

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 2 then
		check.done()
	end
end)
