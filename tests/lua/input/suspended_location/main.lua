-- The scene of background_location, without its Info.json: no locations
-- while suspended.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../background_location/?.lua;" .. package.path
require("main")
