-- love.run for the benchmark scenes: the stock loop without its 1 ms sleep,
-- so that frames follow each other as in `orvane --unpaced`.
--
--   love.run = require("unpaced")
return function()
	love.load()
	love.timer.step()
	return function()
		love.event.pump()
		for name in love.event.poll() do
			if name == "quit" then return 0 end
		end
		love.update(love.timer.step())
		love.graphics.origin()
		love.graphics.clear(0, 0, 0)
		love.draw()
		love.graphics.present()
	end
end
