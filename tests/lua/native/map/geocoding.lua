return {
	{ address = "1 Harbour Road, Portvale", latitude = 51.5, longitude = -0.12, street = "Harbour Road", streetDetail = "1", city = "Portvale", country = "Vandria", countryCode = "VD" },
	{ address = "not a place" },
}
