-- Ray casts, reflections and region queries.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, e) return type(a) == "number" and math.abs(a - b) <= (e or 1e-3) end

local physics = require "physics"
check(physics.rayCast(0, 0, 10, 10) == nil, "rayCast needs a world")
physics.start()
physics.setGravity(0, 0)

-- Three boxes in a row on y = 100, the nearest at x = 100
local boxes = {}
for i, x in ipairs { 200, 100, 300 } do
	boxes[i] = display.newRect(x, 100, 20, 20)
	physics.addBody(boxes[i], "static")
end
local near1, middle, far = boxes[2], boxes[1], boxes[3]

local sorted = physics.rayCast(0, 100, 400, 100, "sorted")
check(sorted and #sorted == 3 and sorted[1].object == near1 and sorted[2].object == middle and sorted[3].object == far,
	"sorted: nearest first")
local hit = sorted and sorted[1]
check(hit and near(hit.position.x, 90) and near(hit.position.y, 100) and near(hit.normal.x, -1) and near(hit.normal.y, 0)
	and near(hit.fraction, 90 / 400), "hit fields")
check(#(physics.rayCast(0, 100, 400, 100, "any") or {}) == 1, "any: one hit")
check(#(physics.rayCast(0, 100, 400, 100, "unsorted") or {}) == 3, "unsorted: every hit")
local closest = physics.rayCast(400, 100, 0, 100)
check(closest and #closest == 1 and closest[1].object == far, "closest by default")
check(physics.rayCast(0, 300, 400, 300, "sorted") == nil, "a miss gives nil")
check(physics.rayCast(100, 100, 100, 100) == nil, "a ray without length gives nil")
check(physics.rayCast(0 / 0, 100, 400, 100) == nil, "a NaN ray gives nil")

-- reflectRay
local rx, ry = physics.reflectRay(0, 100, hit)
check(near(rx, -1) and near(ry, 0), "head-on reflection")
rx, ry = physics.reflectRay(0, 0, { position = { x = 10, y = 10 }, normal = { x = 0, y = -1 } })
check(near(rx, math.sqrt(0.5)) and near(ry, -math.sqrt(0.5)), "a 45 degree reflection")
check(physics.reflectRay(0, 0) == nil, "reflectRay needs a table")

-- queryRegion
local found = physics.queryRegion(80, 80, 220, 120)
check(found and #found == 2, "queryRegion finds the two boxes")
check(physics.queryRegion(220, 120, 80, 80) == nil, "swapped corners find nothing")
check(physics.queryRegion(0, 300, 50, 350) == nil, "an empty region gives nil")
check(physics.queryRegion(0, 0, "x", 1) == nil, "queryRegion needs numbers")

local two = display.newRect(100, 250, 10, 10)
physics.addBody(two, "static", { box = { halfWidth = 5, halfHeight = 5, x = -10, y = 0 } }, { box = { halfWidth = 5, halfHeight = 5, x = 10, y = 0 } })
found = physics.queryRegion(80, 240, 120, 260)
check(found and #found == 2 and found[1] == two and found[2] == two, "a body with two fixtures is listed twice")

-- A chain is one hit and one region result from either side
local wall = display.newRect(200, 400, 10, 10)
physics.addBody(wall, "static", { chain = { 0, -40, 0, 40 } })
local fromLeft = physics.rayCast(100, 400, 300, 400, "unsorted")
local fromRight = physics.rayCast(300, 400, 100, 400, "unsorted")
check(fromLeft and #fromLeft == 1 and fromRight and #fromRight == 1, "a chain is hit once from each side")
check(fromLeft and near(fromLeft[1].normal.x, -1) and fromRight and near(fromRight[1].normal.x, 1), "normals face the ray")
found = physics.queryRegion(190, 390, 210, 410)
check(found and #found == 1, "a chain is listed once")

check.done()
