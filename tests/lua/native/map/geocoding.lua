return {
	{ address = "1 Harbour Road, Portvale", latitude = 51.5, longitude = -0.12, street = "Harbour Road", streetDetail = "1", city = "Portvale", country = "Vandria", countryCode = "VD" },
	{ address = "not a place" },
	-- A slow answer, and one that never comes.
	{ address = "Slow Lane", latitude = 10, longitude = 20, delay = 2 },
	{ address = "Silent Street", latitude = 11, longitude = 21, delay = math.huge },
}
